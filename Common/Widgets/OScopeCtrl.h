#pragma once

#include "ColorRef.h"
#include "OScopeModel.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

// The scrolling strip chart of the monitors: up to four traces against one vertical range, one sample
// per trace appended at a time, scrolling left. The grid and the plot are drawn into two images that a
// paint combines; an appended sample scrolls the plot image and draws one short line per trace, and
// only a change of range or size draws everything again, replaying the samples the model keeps.
// Colours are 0x00BBGGRR values, as the monitors' colour tables give them.
class COScopeCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit COScopeCtrl(QWidget* parent = nullptr);

    void SetTraceCount(int n);
    void SetAutoRange(bool on, int decimals);
    void ShowValues(bool on);
    void SetTraceColor(uint32_t colorRef, int trace);
    void SetXUnits(const QString& units);
    void SetYUnits(const QString& units);
    void SetRange(double lower, double upper, int decimals);
    void GetRange(double* lower, double* upper) const;
    int GetPlotWidth() const { return m_model.Plot().Width(); }
    // One value per trace in use.
    void AppendPoint(const double* values);
    void Reset();

    const COScopeModel& Model() const { return m_model; }
    // The area an appended sample changes.
    QRect PlotRect() const;
    // The colour a 0x00BBGGRR setting paints with.
    static QColor Color(uint32_t colorRef) { return FromColorRef(colorRef); }

    QSize sizeHint() const override { return {300, 120}; }
    QSize minimumSizeHint() const override { return {120, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawGrid();
    void ScrollPlot();
    void DrawSegment(int trace);
    void DrawNewPoint();
    void Replay();
    QFont LabelFont() const;

    COScopeModel m_model;
    bool m_showValues = false;
    QString m_xUnits = QStringLiteral("Samples");
    QString m_yUnits = QStringLiteral("Y units");
    uint32_t m_background = 0x000000;
    uint32_t m_grid = 0xFFFF00;
    std::array<uint32_t, COScopeModel::kMaxTraces> m_colors;
    QImage m_gridImage;
    QImage m_plotImage; // the plot rectangle only
};
