#pragma once

// moc cannot parse the 128-bit integer's comparison operators; it needs none of it.
#ifndef Q_MOC_RUN
#include "VavozPCIeToSRIOLogic.h"
#endif

#include <QWidget>

#include <array>

class CColorButton;
class CTransWindowGraph;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// "PCIe to RapidIO Bridge": the BARs, the outbound windows with their graph, the zones of the selected
// window and the translation test. Enter or leaving an edited field applies it. Closing hides it.
class CVavozPCIeToSRIODlg : public QWidget
{
    Q_OBJECT

public:
    CVavozPCIeToSRIODlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                        CBridgeTarget::Flag useRoutingTables, QWidget* parent);

    void SetTarget(const CPEPrimitive* pe);
    void Refresh();
    void SelectWindow(int window);
    int SelectedWindow() const { return m_selected; }
    CVavozPCIeToSRIOLogic& Logic() { return m_logic; }
    CTransWindowGraph* Graph() const { return m_graph; }
    CColorButton* WindowButton(int window) const { return m_windowRows[static_cast<size_t>(window)].button; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct BarRow
    {
        QLineEdit* start;
        QLineEdit* end;
        QLineEdit* size;
        QLabel* state;
    };
    struct WindowRow
    {
        CColorButton* button;
        QLineEdit* start;
        QLineEdit* end;
        QLineEdit* size;
        QLabel* state;
    };
    struct ZoneRow
    {
        QLineEdit* start;
        QComboBox* type;
        QLineEdit* readCrf;
        QLineEdit* writeCrf;
        QLineEdit* address;
        QLineEdit* hopCount;
        QLineEdit* destId;
    };
    QWidget* MakeBars();
    QWidget* MakeWindows();
    QWidget* MakeZones();
    QWidget* MakeTranslation();
    void ShowRanges();
    void ShowZones();
    void Apply(const std::string& refusal);
    void Translate();

    CVavozPCIeToSRIOLogic m_logic;
    int m_selected = 0;
    bool m_applying = false;
    bool m_shown = false;
    QCheckBox* m_allowBars = nullptr;
    std::array<BarRow, CVavozPCIeToSRIOLogic::kBars> m_barRows{};
    std::array<WindowRow, CVavozPCIeToSRIOLogic::kWindows> m_windowRows{};
    std::array<ZoneRow, CVavozPCIeToSRIOLogic::kZones> m_zoneRows{};
    QGroupBox* m_zones = nullptr;
    CTransWindowGraph* m_graph = nullptr;
    QLineEdit* m_query = nullptr;
    std::array<QLineEdit*, 10> m_result{};
};
