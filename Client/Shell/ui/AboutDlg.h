#pragma once

#include <QDialog>

// The About box: the product's name, its version and the installed suite's version.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
