#pragma once

#include <cstdint>
#include <map>
#include <utility>

class CRioHal;
class CWorkingDlg;

// Watches the maintenance transactions of one framework walk. Between transactions it lets the
// progress window dispatch its events and, once Cancel is pressed, asks the walk to stop before its
// next PE; the walk then unwinds, putting its temporary routes back and giving back its locks. As a
// safety net for a walk that ended on a failure it could not unwind from (a lost link), it notes every
// Host Base Device ID Lock write and gives back each lock still held, and has the framework restore
// the temporary routes of the switches still on its stack.
class CWalkGuard
{
public:
    // hal carries the walk's transactions; progress (null: none) pumps events and holds Cancel.
    CWalkGuard(CRioHal& hal, CWorkingDlg* progress);
    ~CWalkGuard();
    CWalkGuard(const CWalkGuard&) = delete;
    CWalkGuard& operator=(const CWalkGuard&) = delete;

    // After the walk: stops watching; when status is not 0, releases the locks and restores the routes.
    void Finish(int32_t status);
    bool Cancelled() const { return m_cancelled; }
    // Transactions seen so far.
    uint32_t Transactions() const { return m_transactions; }

private:
    int32_t Gate(bool write, uint32_t destId, uint8_t hopCount, uint32_t offset, const uint8_t* words,
                 uint32_t size);
    void ReleaseLocks();

    CRioHal& m_hal;
    CWorkingDlg* m_progress;
    bool m_cancelled = false;
    bool m_active = true;
    uint32_t m_transactions = 0;
    // (hop count, destination ID) -> the ID last written to the PE's lock; deepest first when released.
    std::map<std::pair<uint8_t, uint32_t>, uint16_t, std::greater<>> m_lockWrites;
};
