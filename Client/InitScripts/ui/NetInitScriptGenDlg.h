#pragma once

#include "NetInitScriptGenDlgLogic.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

// The initialisation script generator's window over its logic: the tree of what is initialised, the
// options, and the script or the errors.
class CNetInitScriptGenDlg : public QDialog
{
    Q_OBJECT
public:
    CNetInitScriptGenDlg(CNetInitScriptGenDlgLogic& logic, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidgetItem* TreeItem(int32_t index) const { return m_treeItems.at(size_t(index)); }
    QLineEdit* HostEdit() const { return m_host; }
    QComboBox* Format() const { return m_format; }
    QCheckBox* Comments() const { return m_comments; }
    QCheckBox* ExcludeReadOnly() const { return m_excludeReadOnly; }
    QCheckBox* PreInitialize() const { return m_preInitialize; }
    QTabBar* Tabs() const { return m_tabs; }
    QPlainTextEdit* Output() const { return m_output; }
    QPushButton* GenerateButton() const { return m_generate; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* SaveScriptButton() const { return m_saveScript; }
    QPushButton* CopyButton() const { return m_copy; }

private:
    void LayOut(QPushButton* close);
    void ShowMode();
    void ConnectControls(QPushButton* close);
    void BuildTree();
    void OnItemChanged(QTreeWidgetItem* item);
    void TakeOptions();
    void OnGenerate();
    void OnSave();
    void ShowOutput();

    CNetInitScriptGenDlgLogic& m_logic;
    QTreeWidget* m_tree;
    std::vector<QTreeWidgetItem*> m_treeItems;
    QLabel* m_hostLabel;
    QLineEdit* m_host;
    QLabel* m_formatLabel;
    QComboBox* m_format;
    QCheckBox* m_comments;
    QCheckBox* m_excludeReadOnly;
    QCheckBox* m_preInitialize;
    QTabBar* m_tabs;
    QPlainTextEdit* m_output;
    QPushButton* m_generate;
    QPushButton* m_save;
    QPushButton* m_saveScript;
    QPushButton* m_copy;
};
