#pragma once

#include "VavozFillTool.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class QLineEdit;

// The fill tools under a buffer's hex view: "Start filling at", "Number of bytes to fill", the pattern
// and the three fill buttons. Fill runs one on the buffer and shows a refusal with the focus on its
// field; Enter in the start field runs "Fill with >>>".
class CVavozFillRow : public QWidget
{
    Q_OBJECT

public:
    enum Kind
    {
        Zeros,
        Ones,
        Pattern,
    };

    // name prefixes the children's object names ("writeFillStart", ...).
    CVavozFillRow(const QString& name, const QString& start, const QString& count, QWidget* parent);

    // Fills buffer as kind says; the result (its range when it held).
    CVavozFillTool::Result Fill(std::vector<uint8_t>& buffer, Kind kind);
    QLineEdit* Start() const { return m_start; }
    QLineEdit* Count() const { return m_count; }

signals:
    void fillAsked(int kind);

private:
    QLineEdit* m_start;
    QLineEdit* m_count;
    QLineEdit* m_pattern;
};
