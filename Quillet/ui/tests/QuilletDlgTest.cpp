#include "QuilletDlg.h"

#include "../../tests/QuilletTestSupport.h"
#include "ArchiveWriter.h"
#include "CommandTable.h"
#include "DevVendDlg.h"
#include "QtClipboard.h"
#include "QuilletCommands.h"
#include "RegBlockDlg.h"
#include "RegSetDlg.h"
#include "RegisterView.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "TemporarySettings.h"
#include "ShortcutClashes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace QuilletCommand;

namespace
{
class QuilletDlgTest : public testing::Test
{
protected:
    CTemporarySettings settings;
    CScriptedPrompt prompt;
    CScriptedDialogs dialogs;
    CQuilletDlg window{&dialogs};

    void OpenSample()
    {
        CopySample("0_FFFFFFFE", settings.Folder(), "1_00380001");
        ASSERT_TRUE(window.Logic().OpenPath((settings.Folder() / "1_00380001.twr").string()));
    }
    QTreeWidgetItem* RegisterItem(int block, int reg)
    {
        return window.Tree()->topLevelItem(0)->child(block)->child(reg);
    }
    template <typename T>
    T* Child(QWidget& parent, const char* name)
    {
        T* child = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
};
} // namespace

TEST_F(QuilletDlgTest, ShowsTheLibraryAndTheSelectedRegister)
{
    OpenSample();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarnwick PE Library Editor - Generic Switch (00380001)"));
    EXPECT_EQ(ShortcutClashes(window).join("; ").toStdString(), "");
    ASSERT_EQ(window.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(window.Tree()->topLevelItem(0)->childCount(), 3);
    window.Tree()->setCurrentItem(RegisterItem(0, 4));
    ASSERT_TRUE(window.Logic().Editor().HasWorkingRegister());
    EXPECT_EQ(Child<QLineEdit>(window, "registerName")->text().toStdString(),
              window.Logic().Editor().Working()->GetName());
    window.Logic().Editor().SelectField(1);
    window.Refresh();
    window.setMinimumSize(window.sizeHint()); // the offscreen screen is smaller than a desktop's
    EXPECT_FALSE(SaveScreen(window, "quillet-main").empty());
}

TEST_F(QuilletDlgTest, EditingAFieldThroughTheControlsMarksTheLibraryModified)
{
    OpenSample();
    window.Tree()->setCurrentItem(RegisterItem(0, 0));
    QLineEdit* name = Child<QLineEdit>(window, "registerName");
    name->setText(QStringLiteral("Renamed"));
    emit name->textEdited(name->text()); // as the user's typing does
    EXPECT_TRUE(Child<QPushButton>(window, "updateParameters")->isEnabled());
    emit name->returnPressed();
    EXPECT_EQ(RegisterItem(0, 0)->text(0), QStringLiteral("Renamed"));
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("[Modified]")));

    // The save question on closing: Cancel keeps the window open with the register still in the editor.
    prompt.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(prompt.LastText(), "Save changes to the current library file?");
    EXPECT_TRUE(window.Logic().Editor().HasWorkingRegister());
    prompt.QueueAnswer(IDYES);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.Logic().Document().IsModified());
}

TEST_F(QuilletDlgTest, ContextMenusFollowTheItemKindAndPasteWaitsForItsFormat)
{
    OpenSample();
    QMenu* blockMenu = window.ContextMenu(kItemBlock);
    EXPECT_EQ(blockMenu->actions().size(), 10);
    window.Tree()->setCurrentItem(window.Tree()->topLevelItem(0)->child(0));
    window.Commands().Update();
    EXPECT_FALSE(window.Commands().Find(kPasteBlock)->isEnabled());
    ASSERT_TRUE(window.RunCommand(kCopyBlock));
    window.Commands().Update();
    EXPECT_TRUE(window.Commands().Find(kPasteBlock)->isEnabled());
    ASSERT_TRUE(window.RunCommand(kPasteBlock));
    EXPECT_EQ(window.Tree()->topLevelItem(0)->childCount(), 4);
    EXPECT_TRUE(window.Tree()->topLevelItem(0)->child(1)->text(0).endsWith(QStringLiteral(" (2)")));
    EXPECT_EQ(window.Tree()->currentItem(), window.Tree()->topLevelItem(0)->child(1));
    delete blockMenu;
}

TEST_F(QuilletDlgTest, NewAsksTheSaveQuestionFirstAndStopsOnCancel)
{
    OpenSample();
    window.Tree()->setCurrentItem(RegisterItem(0, 1));
    window.Logic().Document().SetModified(true);
    prompt.QueueAnswer(IDCANCEL);
    dialogs.peInformation.push_back(PEInformation{1, 2, "X", kPETypeMemory});
    ASSERT_TRUE(window.RunCommand(kNew));
    EXPECT_EQ(window.Logic().Document().DeviceId(), 0x0038);
    EXPECT_EQ(dialogs.peInformation.size(), 1u);
    EXPECT_TRUE(window.Logic().Editor().HasWorkingRegister()); // back on the register it was on
    EXPECT_EQ(window.Tree()->currentItem(), RegisterItem(0, 1));
}

TEST(QuilletDialogTest, BitfieldAreaAndDialogsLookRight)
{
    CScriptedPrompt prompt;
    CDevVendDlg pe({0x1234, 0x0038, "Part", kPETypeSwitch});
    pe.findChild<QCheckBox*>(QStringLiteral("switch"))->setChecked(false);
    pe.show();
    pe.accept();
    EXPECT_TRUE(pe.isVisible());
    EXPECT_EQ(prompt.LastText(), "You must check at least one of the PE type boxes.");
    pe.findChild<QCheckBox*>(QStringLiteral("memory"))->setChecked(true);
    pe.accept();
    EXPECT_FALSE(pe.isVisible());
    EXPECT_EQ(pe.Result().peType, kPETypeMemory);
    EXPECT_FALSE(SaveScreen(pe, "quillet-pe-information").empty());

    CRegSetDlg sets({{"0", 0}, {"1", 0x40}});
    sets.findChild<QLineEdit*>(QStringLiteral("offset"))->setText(QStringLiteral("80h"));
    sets.findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("2"));
    sets.findChild<QPushButton*>(QStringLiteral("add"))->click();
    EXPECT_EQ(sets.findChild<QListWidget*>(QStringLiteral("entries"))->count(), 3);
    EXPECT_EQ(sets.Result().back(), (RegisterSetInfo{"2", 0x80}));
    EXPECT_FALSE(SaveScreen(sets, "quillet-register-sets").empty());
}

TEST_F(QuilletDlgTest, TheBitfieldEditorAfterAddingAFieldLooksRight)
{
    OpenSample();
    window.Tree()->setCurrentItem(RegisterItem(0, 0));
    CRegisterEditLogic& e = window.Logic().Editor();
    e.lowerText = "4";
    e.upperText = "11";
    e.BitRangeEdited();
    e.redText = "9Fh";
    e.greenText = "D0h";
    e.blueText = "9Fh";
    e.fieldNameText = "Example";
    e.FieldEdited();
    e.valueText = "1";
    e.descriptionText = "on";
    e.AddValue();
    prompt.QueueAnswer(IDOK);
    ASSERT_TRUE(e.AddBitfield());
    window.Refresh();
    EXPECT_EQ(Child<QLineEdit>(window, "fieldName")->text(), QStringLiteral("Example"));
    EXPECT_EQ(Child<QListWidget>(window, "values")->count(), 1);
    QWidget* editor = window.View()->parentWidget();
    EXPECT_FALSE(SaveScreen(*editor, "quillet-bitfield").empty());
}

// What one Quillet copies reaches every other program on the desktop under our own MIME type, as the
// archive bytes of the register; what arrives there the other way is pasted.
TEST_F(QuilletDlgTest, RegistersTravelThroughTheDesktopClipboardUnderTheirMimeType)
{
    CQtClipboard desktop;
    CClipboard* previous = SetClipboard(&desktop);
    OpenSample();
    window.Tree()->setCurrentItem(RegisterItem(0, 2));
    ASSERT_TRUE(window.RunCommand(kCopyRegister));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QString mime = CQtClipboard::MimeType(kRegisterFormat);
    EXPECT_EQ(mime, QStringLiteral("application/x-tarnwick-Tarnwick-Register"));
    ASSERT_TRUE(data->hasFormat(mime));
    CArchiveWriter expected;
    window.Logic().Document().Library()->GetBlock(0)->GetRegister(2)->Store(expected);
    const QByteArray bytes = data->data(mime);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected.Bytes());

    // Another Quillet's register arrives as a new MIME payload.
    CRegister other;
    other.SetName("From elsewhere");
    CArchiveWriter theirs;
    other.Store(theirs);
    auto* incoming = new QMimeData;
    incoming->setData(mime, QByteArray(reinterpret_cast<const char*>(theirs.Bytes().data()),
                                       static_cast<qsizetype>(theirs.Bytes().size())));
    QApplication::clipboard()->setMimeData(incoming);
    window.Tree()->setCurrentItem(RegisterItem(0, 2));
    ASSERT_TRUE(window.RunCommand(kPasteRegister));
    EXPECT_EQ(RegisterItem(0, 3)->text(0), QStringLiteral("From elsewhere"));
    SetClipboard(previous);
}

TEST(QuilletDialogTest, RegisterBlockDialogStartsFromItsValues)
{
    CRegBlockDlg dialog({"Ports", true, false});
    EXPECT_EQ(dialog.Result(), (RegisterBlockValues{"Ports", true, false}));
    dialog.findChild<QRadioButton*>(QStringLiteral("io"))->setChecked(true);
    EXPECT_TRUE(dialog.Result().ioSpace);
    EXPECT_FALSE(SaveScreen(dialog, "quillet-register-block").empty());
}

TEST_F(QuilletDlgTest, DraggingOnTheDrawingSelectsBitsAndFillsTheRange)
{
    OpenSample();
    window.Tree()->setCurrentItem(RegisterItem(0, 0));
    Child<QPushButton>(window, "selectBits")->click();
    ASSERT_TRUE(window.Logic().Editor().bitSelectionMode);
    const auto send = [this](QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, at, window.View()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.View(), &event);
    };
    // Bit cells are 100 wide from x = 110 and 50 high from y = 38.
    send(QEvent::MouseButtonPress, {160, 60});    // position 0
    send(QEvent::MouseMove, {460, 110});          // position 11
    send(QEvent::MouseButtonRelease, {360, 110}); // position 10
    EXPECT_EQ(Child<QLineEdit>(window, "lowerBit")->text(), QStringLiteral("0"));
    EXPECT_EQ(Child<QLineEdit>(window, "upperBit")->text(), QStringLiteral("10"));
    EXPECT_FALSE(Child<QPushButton>(window, "selectBits")->isChecked());
    EXPECT_TRUE(Child<QPushButton>(window, "addField")->isEnabled());
}
