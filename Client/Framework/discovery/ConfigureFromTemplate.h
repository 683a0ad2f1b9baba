#pragma once

#include "FrameworkTypes.h"

#include <cstdint>
#include <vector>

// Brings a fabric up as a saved map describes it: walks the live fabric along the template's
// connections from the host, checks each PE's identity, gives it its template ID, sets port speeds,
// enables ports and downloads the template's routing tables. The flag word takes UseLongDestIDs,
// SetResponseTimeout and SetLinkTimeout (and NoLocks); the template's connection statuses and port
// flags are written back. Returns 0 or the first failing framework status. pChanged (optional) gets
// the template nodes written to, in order, so that a configuration that stops part way can say which
// PEs it left changed.
int32_t ConfigureFromTemplate(uint32_t ulFlags, uint32_t ulResponseTimeout, uint32_t ulLinkTimeout,
                              RioNetwork* pTemplate, std::vector<uint32_t>* pChanged = nullptr);
