#pragma once

#include <cstdint>
#include <map>
#include <utility>

class CWorkingDlg;

// Watches the maintenance transactions of one framework walk. Between transactions it lets the
// progress window dispatch its events and, once Cancel is pressed, ends the walk by refusing the next
// transaction. It notes every Host Base Device ID Lock write, so that a walk that ends early (cancelled
// or failed) gives back each lock it still holds and has the framework restore the temporary routes of
// the switches still on its stack: the fabric is left as the walk found it.
class CWalkGuard
{
public:
    explicit CWalkGuard(CWorkingDlg* progress);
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

    CWorkingDlg* m_progress;
    bool m_cancelled = false;
    bool m_active = true;
    uint32_t m_transactions = 0;
    // (hop count, destination ID) -> the ID last written to the PE's lock; deepest first when released.
    std::map<std::pair<uint8_t, uint32_t>, uint16_t, std::greater<>> m_lockWrites;
};
