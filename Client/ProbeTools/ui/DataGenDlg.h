#pragma once

#include "DataGenDlgLogic.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

// "Traffic Generator": a modeless window per source PE with the generator's rate (a slider, or a
// profile edited in "Dynamic Traffic Generation"), transaction, priority, destination, and "Enable".
// Closing it while traffic runs asks first; it is then hidden with its settings kept.
class CDataGenDlg : public QDialog
{
    Q_OBJECT
public:
    CDataGenDlg(CRioHal& hal, QWidget* parent = nullptr);

    CDataGenDlgLogic& Logic() { return m_logic; }
    // Binds the window to its source PE with empty entries (see CDataGenDlgLogic::SetSource).
    bool Bind(CPEPrimitive* source, const bool* connected, CNetworkModel* model,
              std::function<void()> redraw);
    // Opens the profile editor over this window; tests replace it.
    using ProfileEditor = std::function<bool(CDataGenDlg&)>;
    void SetProfileEditor(ProfileEditor editor) { m_editor = std::move(editor); }

    QSlider* Slider() const { return m_slider; }
    QLineEdit* RateText() const { return m_rateText; }
    QLineEdit* DestIDEdit() const { return m_destID; }
    QLineEdit* AddressEdit() const { return m_address; }
    QLineEdit* SizeEdit() const { return m_size; }
    QLineEdit* ControlEdit() const { return m_control; }
    QCheckBox* EnableBox() const { return m_enable; }
    QPushButton* ProfileButton() const { return m_profile; }
    QRadioButton* DynamicButton() const { return m_dynamic; }
    QTimer* Timer() const { return m_timer; }
    // The controls show the logic's state again.
    void UpdateControls();

protected:
    void closeEvent(QCloseEvent* event) override;
    void accept() override;
    void reject() override;

private:
    QGroupBox* MakeRateGroup();
    QGroupBox* MakeTransactionGroup();
    QGroupBox* MakeDestinationGroup();
    QGroupBox* MakeRemoteGroup();
    void TakeTexts();
    void EditProfile();

    CDataGenDlgLogic m_logic;
    ProfileEditor m_editor;
    QGroupBox* m_rateGroup = nullptr;
    QSlider* m_slider = nullptr;
    QLineEdit* m_rateText = nullptr;
    std::array<QRadioButton*, 3> m_priorities{};
    std::array<QRadioButton*, 6> m_types{};
    QLineEdit* m_destID = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_size = nullptr;
    QLineEdit* m_control = nullptr;
    QRadioButton* m_fixed = nullptr;
    QRadioButton* m_dynamic = nullptr;
    QPushButton* m_profile = nullptr;
    QPushButton* m_test = nullptr;
    QCheckBox* m_enable = nullptr;
    QPlainTextEdit* m_status = nullptr;
    QTimer* m_timer = nullptr;
};
