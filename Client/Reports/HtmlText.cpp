#include "HtmlText.h"

#include "TextEncoding.h"

std::string EscapeHtml(std::string_view text)
{
    // What XML element text needs is what HTML text needs: the five special characters as references and
    // no control characters.
    return EscapeXmlText(text);
}
