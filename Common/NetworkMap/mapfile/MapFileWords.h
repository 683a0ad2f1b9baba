/*
 * Holds the word lists of the map file and the search that turns a word into its place in a list.
 * A word's position is its number, so the order of a list is part of the file format: inserting or
 * moving a word changes what the readers store.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The words the map file uses for numbered values, shared by its writer and its readers.
namespace MapFileWords
{
// The PE reader stores the position plus one: "RS232" at index 4 gives 5, and an unknown word
// gives -1 + 1 = 0.
constexpr std::array<std::string_view, 9> kConnectionTypes{"EthernetTCP", "EthernetUDP", "InternetTCP",
                                                           "InternetUDP", "RS232",       "JTAG",
                                                           "I2C7BIT",     "I2C10BIT",    "TSI721DRIVER"};
// The watch item keeps the plain index, so "Change" is 0 and "LessThan" is 5; -1 fails the item.
constexpr std::array<std::string_view, 11> kWatchTypes{"Change",
                                                       "NotEqual",
                                                       "EqualTo",
                                                       "GreaterThan",
                                                       "GreaterThanOrEqualTo",
                                                       "LessThan",
                                                       "LessThanOrEqualTo",
                                                       "BetweenExclusive",
                                                       "BetweenInclusive",
                                                       "NotBetweenExclusive",
                                                       "NotBetweenInclusive"};
constexpr std::array<std::string_view, 3> kWatchLogs{"None", "All", "Triggers"};
constexpr std::array<std::string_view, 4> kWatchActions{"None", "Beep", "HighlightPE", "MessageBox"};
constexpr std::array<std::string_view, 3> kPathStyles{"Straight", "Curve", "Loopback"};

// Index of word in words, or -1.
template <size_t N>
int Find(const std::array<std::string_view, N>& words, std::string_view word)
{
    // Case counts, and the first match wins.
    for (size_t i = 0; i < N; ++i)
    {
        if (words[i] == word)
        {
            return int(i);
        }
    }
    return -1;
}

std::string_view NodeTypeWord(uint16_t drawType);
uint16_t NodeTypeOf(std::string_view word); // 0 when unknown
std::string_view EdgeTypeWord(uint16_t drawType);
uint16_t EdgeTypeOf(std::string_view word);
} // namespace MapFileWords
