#pragma once

#include "ConnectPreferences.h"

#include <cstdint>
#include <functional>

class QWidget;

// Runs the connection dialog modally: false when cancelled, else the dialog kind (1-9) and its
// parameter. preferences, when given, fill the Internet and RS232 pages and take back what they chose.
bool RunConnectDialog(QWidget* parent, int32_t& dialogKind, uint32_t& parameter,
                      ConnectPreferences* preferences = nullptr);

// Tests of the dialog's callers answer it without showing a window: while an answer is set,
// RunConnectDialog returns what it gives. Returns the answer it replaces; an empty one shows the dialog.
using ConnectDialogAnswer = std::function<bool(int32_t& dialogKind, uint32_t& parameter)>;
ConnectDialogAnswer SetConnectDialogAnswer(ConnectDialogAnswer answer);
