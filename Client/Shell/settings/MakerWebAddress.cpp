/*
 * Reads the address setting and cuts its host name out by plain text search.
 */
#include "MakerWebAddress.h"

#include "SettingsStore.h"

std::string GetMakerWebAddress()
{
    std::string address;
    ReadRegString("Preferences", "MakerWebAddress", "https://www.hollisden.com/", address, HIVE_USER);
    return address;
}

std::string MakerWebHostName(const std::string& address)
{
    size_t start = 0;
    for (const char* scheme : {"https://", "http://"})
        if (address.rfind(scheme, 0) == 0)
            start = std::char_traits<char>::length(scheme);
    // A matching scheme moves start to 8 or 7, so 0 means neither matched.
    if (start == 0)
        return {};
    const size_t end = address.find_first_of("/:?#", start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
