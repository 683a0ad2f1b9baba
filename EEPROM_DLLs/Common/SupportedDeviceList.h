#pragma once

#include "EepromPlugin.h"

#include <cstddef>
#include <cstdint>

// A plug-in's fixed list of the devices it serves, walked with a cursor by the host.
class CSupportedDeviceList
{
public:
    CSupportedDeviceList(const uint32_t* identities, size_t count) : m_identities(identities), m_count(count)
    {
    }

    int32_t First(EepromPluginIdentity* identity)
    {
        m_cursor = 0;
        return Next(identity);
    }

    int32_t Next(EepromPluginIdentity* identity)
    {
        if (m_cursor >= m_count)
            return EEPROM_PLUGIN_NO_MORE_DEVICES;
        if (identity)
            identity->value = m_identities[m_cursor];
        ++m_cursor;
        return EEPROM_PLUGIN_OK;
    }

private:
    const uint32_t* m_identities;
    size_t m_count;
    size_t m_cursor = 0;
};
