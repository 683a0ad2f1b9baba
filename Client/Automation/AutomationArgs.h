#pragma once

#include "AutomationValue.h"

#include <cstdint>
#include <string>
#include <vector>

// The arguments of one call, already checked against the method's signature, read by position.
class CAutomationArgs
{
public:
    explicit CAutomationArgs(const std::vector<AutomationValue>& values) : m_values(values) {}

    bool Bool(size_t i) const { return Get<bool>(i); }
    uint8_t U8(size_t i) const { return Get<uint8_t>(i); }
    uint16_t U16(size_t i) const { return Get<uint16_t>(i); }
    int32_t I32(size_t i) const { return Get<int32_t>(i); }
    uint32_t U32(size_t i) const { return Get<uint32_t>(i); }
    const std::string& Text(size_t i) const { return Ref<std::string>(i); }
    const std::vector<uint8_t>& Bytes(size_t i) const { return Ref<std::vector<uint8_t>>(i); }
    const std::vector<int16_t>& Halfwords(size_t i) const { return Ref<std::vector<int16_t>>(i); }
    const std::vector<int32_t>& Words(size_t i) const { return Ref<std::vector<int32_t>>(i); }
    const AutomationValue& At(size_t i) const { return m_values.at(i); }

private:
    template <typename T>
    T Get(size_t i) const
    {
        const T* value = std::get_if<T>(&m_values.at(i));
        return value ? *value : T{};
    }
    template <typename T>
    const T& Ref(size_t i) const
    {
        static const T kEmpty{};
        const T* value = std::get_if<T>(&m_values.at(i));
        return value ? *value : kEmpty;
    }

    const std::vector<AutomationValue>& m_values;
};
