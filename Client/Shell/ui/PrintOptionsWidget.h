#pragma once

#include "LabelOptions.h"

#include <QWidget>

#include <array>

class QCheckBox;

// The label options of a print, as a page of the print dialog: the eleven Print flags as check boxes.
class PrintOptionsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PrintOptionsWidget(const LabelOptions& labels, QWidget* parent = nullptr);

    LabelOptions Labels() const;
    QCheckBox* Box(int index) const { return m_boxes[size_t(index)]; }
    static constexpr int kBoxCount = 11;

private:
    std::array<QCheckBox*, kBoxCount> m_boxes{};
};
