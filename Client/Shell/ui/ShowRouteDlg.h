#pragma once

#include "ShowRouteDlgLogic.h"

#include <QWidget>

#include <functional>

class CNetworkModel;
class QLabel;
class QListWidget;

// The floating route window: a strip without a caption over the map, with the destination IDs of the
// two selected PEs in two lists; the map highlights the routes between the IDs chosen. It hides itself
// when another window becomes active.
class CShowRouteDlg : public QWidget
{
    Q_OBJECT

public:
    explicit CShowRouteDlg(QWidget* parent);

    // Fills the window for two PEs and traces their routes; invalidate repaints the map.
    void SetPEs(CNetworkModel& model, int32_t leftPE, int32_t rightPE, std::function<void()> invalidate);
    QListWidget* LeftList() const { return m_lists[0]; }
    QListWidget* RightList() const { return m_lists[1]; }
    const CShowRouteDlgLogic& Logic() const { return m_logic; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Fill(int side);

    CShowRouteDlgLogic m_logic;
    QLabel* m_labels[2] = {};
    QListWidget* m_lists[2] = {};
    bool m_filling = false;
};
