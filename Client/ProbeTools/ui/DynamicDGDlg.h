#pragma once

#include "DynamicDGDlgLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class CProfileGraph;

// "Dynamic Traffic Generation": the rate profile as a list of steps with the edits to add and change
// them, the repeat choice, and the profile drawn as bars.
class CDynamicDGDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDynamicDGDlg(QWidget* parent = nullptr);

    void SetProfile(uint32_t maxRate, uint32_t maxSteps, std::vector<DataGenStep>* steps, bool* repeat);
    void SetRateCaption(const std::string& caption);
    CDynamicDGDlgLogic& Logic() { return m_logic; }
    QListWidget* List() const { return m_list; }
    QLineEdit* DurationEdit() const { return m_duration; }
    QLineEdit* RateEdit() const { return m_rate; }
    QPushButton* Button(const QString& name) const;
    // Fills the list from the profile; also when the dialog is shown.
    void Start();
    // OK: the rows become the profile.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowRows();
    void Run(void (CDynamicDGDlgLogic::*action)());

    CDynamicDGDlgLogic m_logic;
    QListWidget* m_list;
    QLineEdit* m_duration;
    QLineEdit* m_rate;
    QLabel* m_rateCaption;
    QLabel* m_graphCaption;
    QRadioButton* m_repeat;
    QRadioButton* m_once;
    QPushButton* m_modify;
    CProfileGraph* m_graph;
    bool m_started = false;
};
