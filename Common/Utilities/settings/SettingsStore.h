#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Persistent settings of the suite. Application settings live under "Software\Hollisden\Tarnwick4\<section>",
// company settings under "Software\Hollisden\<product>\<section>". The hive argument selects the user's
// settings when it is 1 and the machine's for any other value. Reads never fail: they fall back to the
// default. Names of sections and values are compared without regard to case.
//
// The two hives are the files user.json and machine.json in $TARNWICK_CONFIG_HOME when it is set, else in
// $XDG_CONFIG_HOME/Hollisden (by default ~/.config/Hollisden). Values keep their type: a number written
// as a dword is not text, and text is never a dword. Safe to call from any thread.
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

// Stores raw bytes (a binary value). ReadRegDword takes one of exactly 4 bytes, least significant first.
bool WriteRegBinary(const std::string& section, const std::string& name, const std::vector<uint8_t>& bytes,
                    int32_t hive);

// Packs "major.minor.patch" (anything may follow the patch number) as GetInstalledVersion does; -1 when
// the text does not start with three numbers or a number does not fit its field (major 0-127, so that
// no version packs to a negative number or to -1; minor 0-255; patch 0-65535).
int32_t PackVersionText(const std::string& text);

// Drops what the store holds in memory (its open hives and their cached contents). For tests.
void ResetSettingsStore();
