#include "AutomationReference.h"

#include "AutomationMethod.h"

namespace
{
std::string TypeName(std::string_view signature)
{
    if (signature.empty())
        return "nothing";
    if (signature[0] == 'a')
        return "array of " + TypeName(signature.substr(1));
    switch (signature[0])
    {
    case 'y':
        return "byte";
    case 'q':
        return "unsigned 16-bit";
    case 'u':
        return "unsigned 32-bit";
    case 'i':
        return "signed 32-bit";
    case 'b':
        return "boolean";
    case 's':
        return "text";
    default:
        return "any array";
    }
}

std::string Inputs(std::string_view inputs)
{
    std::string out;
    while (!inputs.empty())
    {
        const size_t end = inputs.find(' ');
        const std::string_view pair = inputs.substr(0, end);
        const size_t colon = pair.find(':');
        if (!out.empty())
            out += ", ";
        out += std::string(pair.substr(colon + 1)) + " (" + TypeName(pair.substr(0, colon)) + ")";
        inputs = end == std::string_view::npos ? std::string_view{} : inputs.substr(end + 1);
    }
    return out.empty() ? "none" : out;
}
} // namespace

std::string AutomationReference::Html()
{
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
        "<title>Tarnwick Automation Interface</title></head><body>\n"
        "<h1>Tarnwick Automation Interface</h1>\n"
        "<p>Macros create the object with <code>new ActiveXObject(\"Tarnwick.Automation\")</code>; "
        "other programs reach the same methods on the session bus as <code>com.hollisden.Tarnwick"
        "</code>. A failed call throws an error whose <code>number</code> is the negated status and "
        "whose <code>description</code> is its text; arrays come back as arrays (or through "
        "<code>VBArray(...).toArray()</code>).</p>\n"
        "<table border=\"1\" cellpadding=\"4\">\n<tr><th>#</th><th>Method</th><th>Inputs</th>"
        "<th>Result</th><th>Needs a connection</th></tr>\n";
    for (const AutomationMethod& m : AutomationMethods())
        html += "<tr><td>" + std::to_string(m.id) + "</td><td>" + std::string(m.name) + "</td><td>" +
                Inputs(m.inputs) + "</td><td>" + TypeName(m.result) + "</td><td>" +
                (m.needsConnection ? "yes" : "no") + "</td></tr>\n";
    return html + "</table>\n</body></html>\n";
}
