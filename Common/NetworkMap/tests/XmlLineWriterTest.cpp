#include "XmlLineWriter.h"

#include <gtest/gtest.h>

#include <functional>

// The lines built in place must read exactly as the map file has always held them.
TEST(XmlLineWriter, LinesBuiltInPlaceMatchTheFileFormat)
{
    struct Case
    {
        std::function<void(CXmlLineWriter&)> write;
        const char* expected;
    };
    const Case cases[] = {
        {[](CXmlLineWriter& w) { w.Start("Point").Attr("X", -2147483648LL).Attr("Y", 0).End(); },
         "<Point X=\"-2147483648\" Y=\"0\"/>\n"},
        {[](CXmlLineWriter& w) { w.Start("Register").HexAttr("Offset", 0x6C, 5).EndWithHex(0xAB, 8); },
         "<Register Offset=\"0006C\">000000AB</Register>\n"},
        {[](CXmlLineWriter& w) { w.Start("Register").HexAttr("Offset", 0x123456, 5).EndWithHex(0, 8); },
         "<Register Offset=\"123456\">00000000</Register>\n"},
        {[](CXmlLineWriter& w)
         { w.Start("R").HexAttr("A", 0, 1, "0x").HexAttr("B", ~0ULL, 1, "0x").EndWithHex(0xFFFFFFFF, 8); },
         "<R A=\"0x0\" B=\"0xFFFFFFFFFFFFFFFF\">FFFFFFFF</R>\n"},
        {[](CXmlLineWriter& w) { w.Start("Speed").Attr("Units", "MHz").EndWith(4294967295LL); },
         "<Speed Units=\"MHz\">4294967295</Speed>\n"},
        {[](CXmlLineWriter& w)
         {
             w.Start("RoutingTable").Attr("Port", 3).EndOpen();
             w.Int("N", -1);
             w.Close("RoutingTable");
         },
         "<RoutingTable Port=\"3\">\n\t<N>-1</N>\n</RoutingTable>\n"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        CXmlLineWriter w(out);
        c.write(w);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(XmlLineWriter, HexIsPaddedToTheWidthAndInTheCaseAsked)
{
    std::string out;
    CXmlLineWriter::AppendHex(out, 0xFFFFFFFE, 8, false);
    CXmlLineWriter::AppendHex(out, 0x1, 8, false);
    CXmlLineWriter::AppendHex(out, 0xABC, 0, true);
    EXPECT_EQ(out, "fffffffe00000001ABC");
}

// Numbers are written in decimal at every length, also across the shorter way for the small ones.
TEST(XmlLineWriter, NumbersOfEveryLengthAreWrittenWhole)
{
    std::string out;
    CXmlLineWriter w(out);
    for (const int64_t value : {0LL, 9LL, 10LL, 99LL, 100LL, 9999LL, 10000LL, 99999LL, 100000LL, -7LL})
    {
        w.Start("N").Attr("V", value).EndWith(value);
    }
    EXPECT_EQ(out, "<N V=\"0\">0</N>\n<N V=\"9\">9</N>\n<N V=\"10\">10</N>\n<N V=\"99\">99</N>\n"
                   "<N V=\"100\">100</N>\n<N V=\"9999\">9999</N>\n<N V=\"10000\">10000</N>\n"
                   "<N V=\"99999\">99999</N>\n<N V=\"100000\">100000</N>\n<N V=\"-7\">-7</N>\n");
}
