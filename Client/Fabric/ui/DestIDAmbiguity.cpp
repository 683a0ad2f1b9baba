/*
 * Offers one list for each end of a route and passes row changes straight to the logic object.
 * Choices therefore reach the logic before OK is pressed, and OK and Cancel only set the dialog's
 * result.
 */
#include "DestIDAmbiguity.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CDestIDAmbiguity::CDestIDAmbiguity(CDestIDAmbiguityLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_source(MakeList(true)), m_target(MakeList(false))
{
    setWindowTitle(QStringLiteral("Destination ID Ambiguity"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        QStringLiteral("One or more of the endpoints in the route that you are attempting to put in "
                       "place have multiple destination IDs assigned to them.  Please select the "
                       "ID(s) that you wish to use for the route."),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QString::fromStdString(logic.Source().Label), this), 0, 0);
    lists->addWidget(new QLabel(QString::fromStdString(logic.Target().Label), this), 0, 1);
    lists->addWidget(m_source, 1, 0);
    lists->addWidget(m_target, 1, 1);
    layout->addLayout(lists);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDestIDAmbiguity::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDestIDAmbiguity::reject);
    layout->addWidget(buttons);
}

// Runs from the constructor's initialiser list, so it can use m_logic only because that member is
// declared before both lists.
QListWidget* CDestIDAmbiguity::MakeList(bool source)
{
    auto* list = new QListWidget(this);
    const CDestIDAmbiguityLogic::Side& side = source ? m_logic.Source() : m_logic.Target();
    for (const auto& item : side.Items)
        list->addItem(QString::fromStdString(item.Text));
    // Done before the signal is connected, so preselecting row 0 does not call Select. An empty
    // list stays at row -1.
    list->setCurrentRow(0);
    list->setEnabled(side.Enabled);
    connect(list, &QListWidget::currentRowChanged, this,
            [this, source](int row)
            {
                // Row -1 means there is no current item; cast to size_t it would become a huge
                // index.
                if (row >= 0)
                    m_logic.Select(source, size_t(row));
            });
    return list;
}
