#pragma once

#include "VavozDMATransferLogic.h"

#include <QWidget>

class CTWKHexEdit;
class CVavozFillRow;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "DMA Transfer": one block transfer between the window's buffers and a RapidIO address, the two
// buffers in hex views with their fill tools, and a compare that marks the bytes that differ. The
// views edit copies of the buffers; every command takes the views' bytes first.
class CVavozDMATransferDlg : public QWidget
{
    Q_OBJECT

public:
    CVavozDMATransferDlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                         CBridgeTarget::Flag useRoutingTables, QWidget* parent);

    void SetTarget(const CPEPrimitive* pe);

    CVavozDMATransferLogic& Logic() { return m_logic; }
    CTWKHexEdit* WriteView() const { return m_writeView; }
    CTWKHexEdit* ReadView() const { return m_readView; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QGroupBox* MakeRequestBox();
    QGroupBox* MakeBufferBox(const QString& title, const char* viewName, const char* fillName, uint32_t size,
                             CTWKHexEdit*& view, CVavozFillRow*& fill);
    QGroupBox* MakeCompareBox();
    void Fill(bool writeBuffer, int kind);
    void TypeChanged(int type);
    void Execute();
    void Compare();
    void TakeViews();
    void ShowBuffers(bool marks);
    void ShowFields();
    void Refuse(const std::string& message, QLineEdit* field);

    CVavozDMATransferLogic m_logic;
    QComboBox* m_type;
    QComboBox* m_priority;
    QLineEdit* m_crf;
    QLineEdit* m_destId;
    QLineEdit* m_numBytes;
    QLabel* m_sourceLabel;
    QLabel* m_destinationLabel;
    QLineEdit* m_source;
    QLineEdit* m_destination;
    QLineEdit* m_compareStart;
    QLineEdit* m_compareCount;
    CTWKHexEdit* m_writeView;
    CTWKHexEdit* m_readView;
    CVavozFillRow* m_writeFill;
    CVavozFillRow* m_readFill;
};
