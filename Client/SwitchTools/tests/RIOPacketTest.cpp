#include "RIOPacket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

std::string Hex(const uint8_t* bytes, uint32_t count)
{
    std::string text;
    char byte[4];
    for (uint32_t i = 0; i < count; ++i)
    {
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", bytes[i]);
        text += byte;
    }
    return text;
}

std::vector<uint8_t> Image(const CRIOPacket& packet, std::vector<uint8_t>* mask = nullptr)
{
    const uint8_t* bytes = nullptr;
    const uint8_t* maskBytes = nullptr;
    uint32_t length = 0;
    if (!packet.GetPacketImage(&bytes, &length, nullptr, nullptr, &maskBytes))
        return {};
    if (mask != nullptr)
        mask->assign(maskBytes, maskBytes + length);
    return {bytes, bytes + length};
}

std::string ImageHex(const CRIOPacket& packet)
{
    const auto image = Image(packet);
    return Hex(image.data(), static_cast<uint32_t>(image.size()));
}

void Set(CRIOPacket& packet, int32_t id, uint32_t value)
{
    packet.Field(id).SetValue(value);
}

void SetAddress(CRIOPacket& packet, std::vector<uint8_t> lsbFirst)
{
    packet.Field(kFieldAddress).SetValueBytes(lsbFirst.data(), static_cast<uint32_t>(lsbFirst.size()));
}

std::vector<uint8_t> Counting(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

void MaintReadRequest(CRIOPacket& p, uint32_t ackId, uint32_t priority, uint32_t tid, uint32_t hop,
                      uint32_t reg)
{
    p.SetFormat(8, 0);
    Set(p, kFieldTransaction, 0);
    Set(p, kFieldAckId, ackId);
    Set(p, kFieldPriority, priority);
    Set(p, kFieldDestId8, 0x01);
    Set(p, kFieldSrcId8, 0x00);
    Set(p, kFieldSize, 8);
    Set(p, kFieldSourceTid, tid);
    Set(p, kFieldHopCount, hop);
    Set(p, kFieldRegAddress, reg);
}

void Doorbell(CRIOPacket& p, uint32_t tt)
{
    p.SetFormat(10, tt);
    Set(p, kFieldPriority, 1);
    Set(p, tt ? kFieldDestId16 : kFieldDestId8, 0x02);
    Set(p, tt ? kFieldSrcId16 : kFieldSrcId8, 0x01);
    Set(p, kFieldSourceTid, 0x34);
    Set(p, kFieldInfo, 0xBEEF);
}

// NWRITE of 256 bytes 00..FF to byte address 200h, 8-bit IDs, 34-bit addressing.
void Nwrite256(CRIOPacket& p)
{
    p.SetFormat(5, 0);
    Set(p, kFieldTransaction, 4);
    Set(p, kFieldDestId8, 0x02);
    Set(p, kFieldSrcId8, 0x01);
    Set(p, kFieldSize, 15);
    SetAddress(p, {0x00, 0x02});
    Set(p, kFieldWdptr, 1);
    const auto data = Counting(256);
    p.SetData(data.data(), 256);
}

TEST(RIOPacketCrc, CheckValues)
{
    CRIOPacket packet;
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const uint8_t zeros[] = {0, 0};
    EXPECT_EQ(packet.Crc16(digits, sizeof digits), 0x29B1);
    EXPECT_EQ(packet.Crc16(zeros, 0), 0xFFFF);
    EXPECT_EQ(packet.Crc16(zeros, sizeof zeros), 0x1D0F);
}

TEST(RIOPacketImage, MatchesReferenceImages)
{
    struct
    {
        const char* name;
        std::function<void(CRIOPacket&)> build;
        const char* image;
    } cases[] = {
        {"new packet", [](CRIOPacket&) {}, "00 00 1D 0F"},
        {"maintenance read request", [](CRIOPacket& p) { MaintReadRequest(p, 0, 0, 0x00, 0xFF, 0x60); },
         "00 08 01 00 08 00 FF 00 00 60 A5 52"},
        {"maintenance read request, wdptr from register address",
         [](CRIOPacket& p) { MaintReadRequest(p, 5, 2, 0x12, 0x00, 0x1C); },
         "14 88 01 00 08 12 00 00 00 1C AE 81"},
        {"doorbell, 8-bit IDs, padded", [](CRIOPacket& p) { Doorbell(p, 0); },
         "00 4A 02 01 00 34 BE EF 16 2B 00 00"},
        {"doorbell, 16-bit IDs", [](CRIOPacket& p) { Doorbell(p, 1); },
         "00 5A 00 02 00 01 00 34 BE EF E0 92"},
    };
    for (const auto& k : cases)
    {
        CRIOPacket packet;
        k.build(packet);
        EXPECT_EQ(ImageHex(packet), k.image) << k.name;
        EXPECT_TRUE(packet.Field(kFieldCrc).IsValueValid()) << k.name;
    }
}

TEST(RIOPacketImage, NwriteOf256BytesCarriesAnEarlyCrcAtByte80)
{
    CRIOPacket packet;
    Nwrite256(packet);
    const auto data = Counting(256);
    std::vector<uint8_t> expected = {0x00, 0x05, 0x02, 0x01, 0x4F, 0x00, 0x00, 0x00, 0x02, 0x04};
    expected.insert(expected.end(), data.begin(), data.begin() + 70);
    expected.insert(expected.end(), {0x72, 0x7B});
    expected.insert(expected.end(), data.begin() + 70, data.end());
    expected.insert(expected.end(), {0x81, 0x5E, 0x00, 0x00});
    EXPECT_EQ(Image(packet), expected);
    EXPECT_EQ(packet.BitOffsetOf(kFieldEarlyCrc), 80 * 8);
    EXPECT_EQ(packet.Field(kFieldData).GetWidth(), 70 * 8);
    EXPECT_EQ(packet.Field(kFieldData2).GetWidth(), 186 * 8);

    std::vector<uint8_t> value;
    ASSERT_TRUE(packet.GetData(value));
    EXPECT_EQ(value, data);
    // The final CRC also covers the early one: the CRC of everything up to it, AckID masked, is 0.
    auto image = Image(packet);
    image[0] &= 0x03;
    EXPECT_EQ(packet.Crc16(image.data(), 82), 0);
    EXPECT_EQ(packet.Crc16(image.data(), 270), 0);
}

TEST(RIOPacketLayout, WidthsEarlyCrcAndPadding)
{
    struct
    {
        const char* name;
        std::function<void(CRIOPacket&)> build;
        int32_t bits; // in-packet bits including Pad
        bool pad;
        bool earlyCrc;
    } cases[] = {
        {"new packet", [](CRIOPacket&) {}, 32, false, false},
        {"undefined format", [](CRIOPacket& p) { p.SetFormat(14, 1); }, 32, false, false},
        {"maintenance read request", [](CRIOPacket& p) { MaintReadRequest(p, 0, 0, 0, 0, 0); }, 96, false,
         false},
        {"doorbell 8-bit", [](CRIOPacket& p) { Doorbell(p, 0); }, 96, true, false},
        {"doorbell 16-bit", [](CRIOPacket& p) { Doorbell(p, 1); }, 96, false, false},
        {"NWRITE 256, 16-bit IDs, 66-bit address",
         [](CRIOPacket& p)
         {
             p.SetAddressSize(66);
             Nwrite256(p);
             p.SetFormat(5, 1);
         },
         276 * 8, false, true},
        {"streaming write that just fits before byte 80",
         [](CRIOPacket& p)
         {
             p.SetFormat(6, 0);
             Set(p, kFieldDataSize, 72);
         },
         (8 + 72 + 2 + 2) * 8, true, false},
        {"streaming write one double-word longer",
         [](CRIOPacket& p)
         {
             p.SetFormat(6, 0);
             Set(p, kFieldDataSize, 73);
         },
         (8 + 80 + 2 + 2) * 8, false, true},
        // 16-bit IDs leave 70 bytes before byte 80; 70 bytes round up to 72, so the split is needed.
        {"streaming write rounded up past byte 80",
         [](CRIOPacket& p)
         {
             p.SetFormat(6, 1);
             Set(p, kFieldDataSize, 70);
         },
         (10 + 70 + 2 + 2 + 2 + 2) * 8, true, true},
        {"response with data rounds down",
         [](CRIOPacket& p)
         {
             p.SetFormat(13, 0);
             Set(p, kFieldTransaction, 8);
             Set(p, kFieldDataSize, 12);
         },
         (6 + 8 + 2) * 8, false, false},
        {"message of 256 bytes",
         [](CRIOPacket& p)
         {
             p.SetFormat(11, 0);
             Set(p, kFieldSize, 14);
         },
         (6 + 256 + 2 + 2 + 2) * 8, true, true},
        {"maintenance read response of 8 bytes",
         [](CRIOPacket& p)
         {
             p.SetFormat(8, 0);
             Set(p, kFieldSize, 11);
             Set(p, kFieldTransaction, 2);
         },
         (10 + 8 + 2) * 8, false, false},
    };
    for (const auto& k : cases)
    {
        CRIOPacket packet;
        k.build(packet);
        int32_t bits = 0;
        for (size_t i = 0; i < packet.FieldCount(); ++i)
            bits += packet.FieldAt(i)->IsInPacket() ? packet.FieldAt(i)->GetWidth() : 0;
        EXPECT_EQ(bits, k.bits) << k.name;
        EXPECT_EQ(packet.FindField(kFieldPad) != nullptr, k.pad) << k.name;
        EXPECT_EQ(packet.FindField(kFieldEarlyCrc) != nullptr, k.earlyCrc) << k.name;
        EXPECT_EQ(packet.FindField(kFieldData2) != nullptr, k.earlyCrc) << k.name;
        EXPECT_EQ(Image(packet).size() * 8, static_cast<size_t>(k.bits)) << k.name;
    }
}

// Builders of one packet per type and transaction, with non-trivial values and masks in every field.
struct RoundTripCase
{
    const char* name;
    std::function<void(CRIOPacket&)> build;
};

void FillMasks(CRIOPacket& packet)
{
    for (size_t i = 0; i < packet.FieldCount(); ++i)
    {
        CRIOPacketField* field = packet.FieldAt(i);
        if (!field->IsInPacket())
            continue;
        if (field->GetWidth() <= 32)
            field->SetMask(0x5AC3A55Au + static_cast<uint32_t>(i), true);
        else
        {
            std::vector<uint8_t> mask(field->ByteCount());
            for (size_t b = 0; b < mask.size(); ++b)
                mask[b] = static_cast<uint8_t>(0xC3 ^ b);
            field->SetMaskBytes(mask.data(), field->ByteCount(), true);
        }
    }
    packet.Field(kFieldVc).SetValue(packet.Field(kFieldVc).GetValue()); // repacks
}

TEST(RIOPacketRoundTrip, PackLoadPackKeepsImageMaskAndLayout)
{
    const RoundTripCase cases[] = {
        {"NREAD, 50-bit address",
         [](CRIOPacket& p)
         {
             p.SetAddressSize(50);
             p.SetFormat(2, 1);
             Set(p, kFieldTransaction, 4);
             Set(p, kFieldDestId16, 0xBEEF);
             Set(p, kFieldSrcId16, 0x1234);
             Set(p, kFieldSize, 12);
             SetAddress(p, {0xF8, 0xFF, 0xFF, 0x7F, 0x02, 0xCD, 0xAB});
         }},
        {"ATOMIC set, 66-bit address",
         [](CRIOPacket& p)
         {
             p.SetAddressSize(66);
             p.SetFormat(2, 0);
             Set(p, kFieldTransaction, 14);
             SetAddress(p, {0x08, 0, 0, 0x80, 0x07, 0x11, 0x22, 0x33, 0x01});
         }},
        {"NWRITE of 256 bytes", Nwrite256},
        {"NWRITE_R of 8 bytes",
         [](CRIOPacket& p)
         {
             p.SetFormat(5, 1);
             Set(p, kFieldTransaction, 5);
             Set(p, kFieldSize, 11);
             const auto data = Counting(8);
             p.SetData(data.data(), 8);
         }},
        {"streaming write of 100 bytes",
         [](CRIOPacket& p)
         {
             p.SetFormat(6, 0);
             Set(p, kFieldDataSize, 100);
             const auto data = Counting(104);
             p.SetData(data.data(), 104);
         }},
        {"maintenance read request", [](CRIOPacket& p) { MaintReadRequest(p, 3, 1, 0x77, 0x05, 0xFFFFF8); }},
        {"maintenance write request",
         [](CRIOPacket& p)
         {
             MaintReadRequest(p, 0, 0, 1, 2, 0x1C);
             Set(p, kFieldTransaction, 1);
             const auto data = Counting(8);
             p.SetData(data.data(), 8);
         }},
        // Its image does not say its length, which follows the request's size: the packet's own.
        {"maintenance read response",
         [](CRIOPacket& p)
         {
             p.SetFormat(8, 1);
             Set(p, kFieldTransaction, 2);
             Set(p, kFieldTargetTid, 0x42);
             const auto data = Counting(8);
             p.SetData(data.data(), 8);
         }},
        {"maintenance write response",
         [](CRIOPacket& p)
         {
             p.SetFormat(8, 0);
             Set(p, kFieldTransaction, 3);
             Set(p, kFieldStatus, 7);
         }},
        {"port-write",
         [](CRIOPacket& p)
         {
             p.SetFormat(8, 0);
             Set(p, kFieldTransaction, 4);
             Set(p, kFieldSize, 11);
         }},
        {"doorbell", [](CRIOPacket& p) { Doorbell(p, 1); }},
        {"message of 256 bytes",
         [](CRIOPacket& p)
         {
             p.SetFormat(11, 0);
             Set(p, kFieldSize, 14);
             Set(p, kFieldMsgLen, 3);
             Set(p, kFieldMailbox, 2);
             const auto data = Counting(256);
             p.SetData(data.data(), 256);
         }},
        {"response without data",
         [](CRIOPacket& p)
         {
             p.SetFormat(13, 0);
             Set(p, kFieldTargetTid, 9);
         }},
        {"message response",
         [](CRIOPacket& p)
         {
             p.SetFormat(13, 1);
             Set(p, kFieldTransaction, 1);
             Set(p, kFieldLetter, 3);
         }},
        {"response with 200 bytes",
         [](CRIOPacket& p)
         {
             p.SetFormat(13, 0);
             Set(p, kFieldTransaction, 8);
             Set(p, kFieldDataSize, 200);
             const auto data = Counting(200);
             p.SetData(data.data(), 200);
         }},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        CRIOPacket original;
        k.build(original);
        FillMasks(original);
        std::vector<uint8_t> mask;
        const auto image = Image(original, &mask);
        uint32_t dataSize = 0, dataLength = 0, length = 0;
        const uint8_t* unused = nullptr;
        original.GetPacketImage(&unused, &length, &dataLength, &dataSize);

        // A fresh packet starts in another format: loading must follow the image's own. The address
        // size is not in the image; the tool that loads it sets it.
        CRIOPacket loaded;
        loaded.SetAddressSize(original.GetAddressSize());
        loaded.LoadImage(image.data(), static_cast<uint32_t>(image.size()),
                         original.FindField(kFieldDataSize) ? std::optional<uint32_t>(dataSize)
                                                            : std::nullopt,
                         mask.data());
        ASSERT_EQ(loaded.FieldCount(), original.FieldCount());
        for (size_t i = 0; i < original.FieldCount(); ++i)
        {
            EXPECT_EQ(loaded.FieldAt(i)->GetId(), original.FieldAt(i)->GetId()) << i;
            EXPECT_EQ(loaded.FieldAt(i)->GetWidth(), original.FieldAt(i)->GetWidth()) << i;
        }
        std::vector<uint8_t> loadedMask;
        EXPECT_EQ(Image(loaded, &loadedMask), image);
        EXPECT_EQ(loadedMask, mask);
        EXPECT_TRUE(loaded.Field(kFieldCrc).IsValueValid());
        EXPECT_EQ(loaded.Field(kFieldRegAddress).GetValue(), original.Field(kFieldRegAddress).GetValue());

        // An edit repacks from the loaded fields: nothing is lost.
        loaded.Field(kFieldVc).SetValue(loaded.Field(kFieldVc).GetValue());
        EXPECT_EQ(Image(loaded, &loadedMask), image);
        EXPECT_EQ(loadedMask, mask);
    }
}

TEST(RIOPacketLoad, ChecksTheCrcWithoutChangingIt)
{
    CRIOPacket original;
    Doorbell(original, 0);
    auto image = Image(original);
    image[7] ^= 0x01; // Info, under an unchanged CRC

    CRIOPacket loaded;
    loaded.LoadImage(image.data(), static_cast<uint32_t>(image.size()));
    EXPECT_EQ(Image(loaded), image);
    EXPECT_FALSE(loaded.Field(kFieldCrc).IsValueValid());
    // Without a mask every bit is compared.
    EXPECT_EQ(loaded.Field(kFieldInfo).GetMask(), 0xFFFFu);
}

TEST(RIOPacketFields, AuxiliaryFieldsSetTheirParts)
{
    CRIOPacket p;
    p.SetFormat(8, 0);
    Set(p, kFieldRegAddress, 0x1C);
    EXPECT_EQ(p.Field(kFieldConfigOffset).GetValue(), 3u);
    EXPECT_EQ(p.Field(kFieldWdptr).GetValue(), 1u);
    Set(p, kFieldWdptr, 0);
    Set(p, kFieldConfigOffset, 3);
    EXPECT_EQ(p.Field(kFieldRegAddress).GetValue(), 0x18u);

    p.SetAddressSize(66);
    p.SetFormat(2, 0);
    SetAddress(p, {0x05});
    EXPECT_EQ(p.Field(kFieldWdptr).GetValue(), 1u);
    EXPECT_EQ(p.Field(kFieldAddr).GetValue(), 0u);
    SetAddress(p, {0xFB, 0xFF, 0xFF, 0xFF, 0x0E, 0x44, 0x33, 0x22, 0x01});
    EXPECT_EQ(p.Field(kFieldWdptr).GetValue(), 0u);
    EXPECT_EQ(p.Field(kFieldAddr).GetValue(), 0x1FFFFFFFu);
    EXPECT_EQ(p.Field(kFieldXamsbs).GetValue(), 2u);
    EXPECT_EQ(p.Field(kFieldExtAddr32).GetValue(), 0x488CD103u); // bits 34..65
    // Setting a part rebuilds the address; bits 0 and 1 are not part of it.
    Set(p, kFieldAddr, 0x10);
    EXPECT_EQ(Hex(p.Field(kFieldAddress).GetValueBytes(), 9), "80 00 00 00 0E 44 33 22 01");
}

TEST(RIOPacketFields, ValidationClampsAndFieldRules)
{
    CRIOPacket p;
    p.SetFormat(8, 0);
    struct
    {
        int32_t id;
        uint32_t value;
        uint32_t stored;
        bool valid;
    } cases[] = {
        {kFieldTt, 1, 1, true},
        {kFieldTt, 2, 2, false},
        {kFieldTt, 7, 3, false},
        {kFieldDestId16, 0x12345, 0xFFFF, false},
        {kFieldExtAddr32, 0xFFFFFFFF, 0xFFFFFFFF, true},
        {kFieldAddr, 0x20000000, 0x1FFFFFFF, false},
        {kFieldTransaction, 4, 4, true},
        {kFieldTransaction, 5, 5, false},
        {kFieldSize, 12, 12, true},
        {kFieldSize, 13, 13, false},
    };
    for (const auto& k : cases)
    {
        CRIOPacketField& field = p.Field(k.id);
        field.SetValue(k.value, true);
        EXPECT_EQ(field.GetValue(), k.stored) << field.GetLabel() << " " << k.value;
        EXPECT_EQ(field.IsValueValid(), k.valid) << field.GetLabel() << " " << k.value;
    }
    // Masks of 32 bits and more are not truncated.
    p.Field(kFieldExtAddr32).SetMask(0xFFFFFFFF, true);
    EXPECT_TRUE(p.Field(kFieldExtAddr32).IsMaskValid());
    EXPECT_EQ(p.Field(kFieldExtAddr32).GetMask(), 0xFFFFFFFFu);
    EXPECT_EQ(CRIOPacketField::WidthMask(66), 0xFFFFFFFFu);
    EXPECT_EQ(CRIOPacketField::WidthMask(29), 0x1FFFFFFFu);
    p.Field(kFieldAddress).SetValue(1);
    EXPECT_FALSE(p.Field(kFieldAddress).IsValueValid());

    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(p.Field(kFieldInfo).SetValueBytes(bytes, 5));
    EXPECT_EQ(p.Field(kFieldInfo).GetValue(), 0u);
}

TEST(RIOPacketFields, OptionsFollowThePacket)
{
    CRIOPacket p;
    std::string text;
    p.Field(kFieldPriority).GetOptionsText(text);
    EXPECT_EQ(text, "0=Low\n1=Medium\n2=High\n3=Highest\n");
    p.SetFormat(6, 0);
    EXPECT_FALSE(p.Field(kFieldTransaction).HasOptions());
    p.Field(kFieldTransaction).GetOptionsText(text);
    EXPECT_EQ(text, "<Error: No Options>");

    p.SetFormat(5, 0);
    p.Field(kFieldTransaction).GetOptionsText(text);
    EXPECT_EQ(text, "4=NWRITE\n5=NWRITE_R\nC=Atomic Swap\nD=Atomic Compare & Swap\nE=Atomic Test & Swap\n");
    Set(p, kFieldSize, 12);
    p.Field(kFieldWdptr).GetOptionsText(text);
    EXPECT_EQ(text, "0=32 Bytes\n1=64 Bytes\n");
    ASSERT_TRUE(p.Field(kFieldWdptr).SelectOption(1));
    EXPECT_EQ(p.Field(kFieldData).GetWidth(), 64 * 8);
    p.Field(kFieldSize).GetOptionsText(text);
    EXPECT_NE(text.find("\n6=2 Bytes  [00000011]\n"), std::string::npos) << text;
    EXPECT_FALSE(p.Field(kFieldSize).SelectOption(16));

    p.SetFormat(10, 0);
    p.Field(kFieldWdptr).GetOptionsText(text);
    EXPECT_EQ(text, "");
    std::string help;
    p.Field(kFieldDataSize).GetHelpText(help);
    EXPECT_EQ(help, "");
    p.SetFormat(6, 0);
    p.Field(kFieldDataSize).GetHelpText(help);
    EXPECT_EQ(help, "This field sets the size of the Data field(s).  It is not actually part of the packet.");
}

TEST(RIOPacketCrcMode, ManualCrcIsCheckedNotChanged)
{
    CRIOPacket p;
    Doorbell(p, 0);
    p.SetAutoCrc(false);
    const uint32_t crc = p.Field(kFieldCrc).GetValue();
    Set(p, kFieldInfo, 0x1234);
    EXPECT_EQ(p.Field(kFieldCrc).GetValue(), crc);
    EXPECT_FALSE(p.Field(kFieldCrc).IsValueValid());
    Set(p, kFieldInfo, 0xBEEF);
    EXPECT_TRUE(p.Field(kFieldCrc).IsValueValid());
    Set(p, kFieldInfo, 0x1234);
    p.SetAutoCrc(true);
    EXPECT_TRUE(p.Field(kFieldCrc).IsValueValid());
    EXPECT_NE(Image(p)[8] << 8 | Image(p)[9], static_cast<int>(crc));
    // The AckID does not enter the CRC.
    const auto before = Image(p);
    Set(p, kFieldAckId, 0x3F);
    EXPECT_EQ(Image(p)[8], before[8]);
    EXPECT_EQ(Image(p)[9], before[9]);
}

TEST(RIOPacketBehaviour, CallbacksResponsesAndBoundedData)
{
    CRIOPacket p;
    int layouts = 0;
    std::vector<int32_t> changed;
    p.SetLayoutCallback([&] { ++layouts; });
    p.SetFieldCallback([&](int32_t id) { changed.push_back(id); });
    p.SetFormat(5, 0);
    EXPECT_GT(layouts, 0);
    Set(p, kFieldDestId8, 9);
    EXPECT_EQ(changed.back(), kFieldDestId8);

    struct
    {
        uint32_t ftype, transaction;
        bool response;
    } cases[] = {{2, 4, true},  {5, 4, false}, {5, 5, true},  {8, 0, true},  {8, 1, true},   {8, 2, false},
                 {8, 3, false}, {8, 4, false}, {10, 0, true}, {11, 0, true}, {13, 8, false}, {6, 0, false}};
    for (const auto& k : cases)
    {
        CRIOPacket q;
        q.SetFormat(k.ftype, 0);
        Set(q, kFieldTransaction, k.transaction);
        EXPECT_EQ(q.RequiresResponse(), k.response) << k.ftype << "/" << k.transaction;
    }

    // A short buffer fills only the first bytes of a 256-byte payload and is never read beyond.
    CRIOPacket w;
    Nwrite256(w);
    const std::vector<uint8_t> shortData(10, 0xEE);
    w.SetData(shortData.data(), static_cast<uint32_t>(shortData.size()));
    std::vector<uint8_t> value;
    ASSERT_TRUE(w.GetData(value));
    auto expected = Counting(256);
    std::fill_n(expected.begin(), 10, 0xEE);
    EXPECT_EQ(value, expected);
}

} // namespace
