#pragma once

#include <cstdint>

// The base of the two network objects, PEs and connections. The ID is the object's position in its list;
// objects are never removed, only marked deleted, so the two stay equal.
class CPrimitive
{
public:
    static constexpr int32_t kConnection = 1;
    static constexpr int32_t kPE = 2;

    explicit CPrimitive(int32_t kind) : m_kind(kind) {}
    virtual ~CPrimitive() = default;
    CPrimitive(const CPrimitive&) = default;
    CPrimitive& operator=(const CPrimitive&) = default;

    int32_t GetKind() const { return m_kind; }
    int32_t GetID() const { return m_id; }
    void SetID(int32_t id) { m_id = id; }
    bool IsDeleted() const { return m_deleted; }
    void SetDeleted(bool deleted) { m_deleted = deleted; }

private:
    int32_t m_kind;
    bool m_deleted = false;
    int32_t m_id = 0;
};
