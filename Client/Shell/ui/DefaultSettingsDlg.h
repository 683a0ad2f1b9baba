#pragma once

#include "DefaultSettingsDlgLogic.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// "Default Settings": the questions Tarnwick stops asking and their answers, the default host IDs and
// the secondary-ID counts, over CDefaultSettingsDlgLogic. OK stores; an entry that is not accepted keeps
// the dialog open with its message.
class CDefaultSettingsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CDefaultSettingsDlg(QWidget* parent);

    CDefaultSettingsDlgLogic& Logic() { return m_logic; }
    QButtonGroup* AnswerGroup(int index) const { return m_answers[size_t(index)]; }
    QLineEdit* LargeHostEdit() const { return m_largeHost; }
    void accept() override;

private:
    QWidget* WarningsBox();
    QWidget* AnswersBox();
    QWidget* NumbersBox();
    void ToLogic();

    CDefaultSettingsDlgLogic m_logic;
    std::array<QCheckBox*, 4> m_warnings{};
    std::array<QButtonGroup*, 8> m_answers{};
    QLineEdit* m_smallHost = nullptr;
    QLineEdit* m_largeHost = nullptr;
    std::array<QLineEdit*, 4> m_vdidCounts{};
    QRadioButton* m_acceptAllFirst = nullptr;
    QRadioButton* m_secondaryFirst = nullptr;
};
