#pragma once

#include "RoutingTableDlgLogic.h"

#include <QWidget>

class QListWidget;
class QPushButton;

// The caption-less routing table pop-up the view shows next to a connection end; it hides itself when
// it loses activation.
class CRoutingTableDlg : public QWidget
{
    Q_OBJECT
public:
    explicit CRoutingTableDlg(QWidget* parent);

    void SetRoutingTable(const CRoutingTable* table, const std::string& caption,
                         std::optional<uint8_t> defaultPort);
    QListWidget* List() const { return m_list; }

protected:
    void changeEvent(QEvent* event) override;

private:
    CRoutingTableDlgLogic m_logic;
    QPushButton* m_button;
    QListWidget* m_list;
};
