#pragma once

#include <cstdint>
#include <string>

// What the user is told when a probe's reply announces a body whose length its layout does not allow
// (the link is closed then: a peer that sends such replies cannot be kept in step).
std::string WrongReplyLengthText(uint32_t type, uint32_t announced, uint32_t expected);
