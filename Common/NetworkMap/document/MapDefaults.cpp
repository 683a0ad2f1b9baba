#include "MapDefaults.h"

MapDefaults& MapDefaults::Get()
{
    static MapDefaults defaults;
    return defaults;
}
