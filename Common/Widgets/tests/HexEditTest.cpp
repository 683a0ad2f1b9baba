// The hex editor through the widget's key events and clipboard (its model has tests of its own in the
// core); the colour button's bevel greys.
#include "ColorButton.h"
#include "HexEditModel.h"
#include "ScreenShot.h"
#include "TWKHexEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <vector>

TEST(TWKHexEdit, TypedKeysSignalAndTheClipboardRoundTrips)
{
    CTWKHexEdit edit;
    std::vector<uint8_t> bytes = {0x00, 0x11, 0x22, 0x33};
    edit.SetData(bytes.data(), 4, 0, 0);
    edit.SetItemSize(2);
    edit.resize(400, 120);
    std::vector<int> codes;
    QObject::connect(&edit, &CTWKHexEdit::modified, [&](int code, int) { codes.push_back(code); });
    for (char ch : {'4', '1'})
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_4 + (ch - '4'), Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(&edit, &press);
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 0x8001}));
    EXPECT_EQ(edit.GetData()[0], 0x41);

    edit.SetSel(0, 2);
    edit.Copy();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat(CTWKHexEdit::kBinaryMimeType));
    edit.SetFixedLength(true);
    edit.SetSel(2, 2);
    edit.Model().SetCaret(2, CHexEditModel::Column::Hex);
    std::vector<int> overwritten;
    QObject::connect(&edit, &CTWKHexEdit::overwritten, [&](int, int count) { overwritten.push_back(count); });
    edit.Paste();
    uint32_t length = 0;
    const uint8_t* data = edit.GetData(&length);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(data[2], 0x41);
    EXPECT_EQ(data[3], 0x11);
    EXPECT_EQ(overwritten, std::vector<int>{2});
}

TEST(ColorButton, BevelGreysFollowTheRing)
{
    EXPECT_EQ(CColorButton::LightEdge(0, 2), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(CColorButton::DarkEdge(0, 2), QColor(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(CColorButton::LightEdge(1, 2), QColor(0xDF, 0xDF, 0xDF));
    EXPECT_EQ(CColorButton::DarkEdge(1, 2), QColor(0x55, 0x55, 0x55));
    EXPECT_EQ(CColorButton::LightEdge(0, 1), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(CColorButton::DarkEdge(0, 1), QColor(0x80, 0x80, 0x80));

    CColorButton button("Port 3");
    button.resize(90, 28);
    button.SetHighlight(true);
    QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(image.pixelColor(45, 27), QColor(0x7F, 0x7F, 0x7F));
}
