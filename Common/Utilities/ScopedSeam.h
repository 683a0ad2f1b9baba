#pragma once

// Installs a fake behind one of the seams (SetUserPrompt, SetClock, SetClipboard, ...) for a scope and
// puts back the one it replaced when the scope ends, also when a failed assertion leaves the test early.
template <typename T>
class CScopedSeam
{
public:
    using Setter = T* (*)(T*);

    CScopedSeam(Setter set, T* fake) : m_set(set), m_previous(set(fake)) {}
    ~CScopedSeam() { m_set(m_previous); }
    CScopedSeam(const CScopedSeam&) = delete;
    CScopedSeam& operator=(const CScopedSeam&) = delete;

private:
    Setter m_set;
    T* m_previous;
};
