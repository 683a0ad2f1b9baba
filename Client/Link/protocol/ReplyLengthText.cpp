#include "ReplyLengthText.h"

#include <cstdio>

std::string WrongReplyLengthText(uint32_t type, uint32_t announced, uint32_t expected)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "Tarnwick Server sent a reply whose length does not match its layout (type %Xh, %u bytes "
                  "where %u were expected).\nThe connection to the server has been closed.",
                  static_cast<unsigned>(type), static_cast<unsigned>(announced),
                  static_cast<unsigned>(expected));
    return text;
}
