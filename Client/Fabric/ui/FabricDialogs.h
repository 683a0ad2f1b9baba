#pragma once

class QWidget;

// Lets the core ask its questions with the Qt dialogs: the discovery options and the data entry open
// modally over parent.
void InstallFabricDialogs(QWidget* parent);
