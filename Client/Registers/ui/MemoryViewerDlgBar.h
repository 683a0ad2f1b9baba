#pragma once

#include "MemoryViewer.h"

#include <QDialog>

class CTWKHexEdit;
class QButtonGroup;
class QCheckBox;
class QLayout;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// A memory viewer window: Start, Size and End, byte order, item size, columns and the hex editor, which
// runs in its fixed-length mode so that every change lies inside the loaded block. Closing hides it and
// clears its target, so that the frame may bind it to another node.
class CMemoryViewerDlgBar : public QDialog
{
    Q_OBJECT
public:
    CMemoryViewerDlgBar(CRioHal& hal, int32_t windowNumber, QWidget* parent = nullptr);

    // Binds the window to a PE reached by destId (FFFFFFFFh: the host itself).
    void SetTarget(int32_t peId, uint32_t destId);
    bool HasTarget() const { return m_viewer.IsBound(); }
    int32_t TargetPE() const { return m_viewer.TargetPE(); }
    bool Configure(uint64_t start, uint32_t byteCount, bool bigEndian, uint32_t wordSize, bool showAscii,
                   int32_t columns);
    void Load();

    CMemoryViewer& Viewer() { return m_viewer; }
    CTWKHexEdit* HexEdit() const { return m_hex; }
    QLineEdit* StartField() const { return m_start; }
    QLineEdit* SizeField() const { return m_size; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* MakeRange();
    QLayout* MakeByteOrder();
    QLayout* MakeColumns();
    QLayout* MakeItemChoices();
    void SetItemBytes(uint32_t bytes);
    void SetBigEndian(bool big);
    void RefreshControls();
    void OnModified(int code, int offset);
    void OnOverwritten(int offset, int count);
    void ShowBlock();

    CMemoryViewer m_viewer;
    CTWKHexEdit* m_hex;
    QLineEdit* m_start;
    QLineEdit* m_size;
    QLineEdit* m_end;
    QRadioButton* m_big;
    QRadioButton* m_little;
    QRadioButton* m_items[3];
    QCheckBox* m_ascii;
    QSpinBox* m_columns;
};
