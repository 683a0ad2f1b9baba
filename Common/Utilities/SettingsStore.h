#pragma once

#include <cstdint>
#include <string>

// Persistent settings of the suite. Application settings live under "Software\Hollisden\Tarnwick4\<section>",
// company settings under "Software\Hollisden\<product>\<section>". The hive argument selects the user's
// settings when it is 1 and the machine's for any other value. Reads never fail: they fall back to the
// default. Names of sections and values are compared without regard to case.
constexpr int32_t HIVE_MACHINE = 0;
constexpr int32_t HIVE_USER = 1;

void ReadRegString(const std::string& section, const std::string& name, const std::string& defaultText,
                   std::string& out, int32_t hive);
bool WriteRegString(const std::string& section, const std::string& name, const std::string& text,
                    int32_t hive);
uint32_t ReadRegDword(const std::string& section, const std::string& name, uint32_t defaultValue,
                      int32_t hive);
bool WriteRegDword(const std::string& section, const std::string& name, uint32_t value, int32_t hive);

uint32_t ReadCompanyRegDword(const std::string& product, const std::string& section, const std::string& name,
                             uint32_t defaultValue);
bool WriteCompanyRegDword(const std::string& product, const std::string& section, const std::string& name,
                          uint32_t value);

// "DefaultDestIDSize" in the user's "Preferences": 8 (small destination IDs, the default) or 16.
uint32_t GetDefaultDestIDSize();
void SetDefaultDestIDSize(uint32_t size);

// The installed version of a product, packed as major << 24 | minor << 16 | patch; -1 when absent.
int32_t GetInstalledVersion(const std::string& displayName);
