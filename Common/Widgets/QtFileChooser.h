#pragma once

#include "FileChooser.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// File dialogs on QFileDialog, over the program's active window.
class CQtFileChooser : public CFileChooser
{
public:
    bool Choose(const FileChooserRequest& request, std::string& path) override;
    void SetOwner(QWidget* owner) { m_owner = owner; }

    // The filter in QFileDialog's notation ("Map Files (*.twm);;All Files (*)"). "*.*" means every file
    // here, also those without a dot in their name.
    static QString ToQtFilter(const std::string& filter);

private:
    QPointer<QWidget> m_owner;
};
