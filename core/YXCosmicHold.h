#ifndef YXCOSMICHOLD_H
#define YXCOSMICHOLD_H

// The process-wide hold on the cosmic variables, which every context shares.
// A run of an expression that refers to a cosmic variable (known when the
// expression is built) holds it for the whole run, and so does every exported
// call that reads or writes a cosmic variable: such runs and calls happen one
// at a time, whatever their contexts. Runs of expressions without cosmic
// variables never touch it.
//
// The hold is re-entrant: a callback inside a holding run may take it again.
// It comes after the context holds in the lock order: a thread takes it while
// holding a context, never the other way round, and a thread that holds it
// waits for a context only for a bounded time (see YXThreadInfo.h).
class CYXCosmicHold
{
public:
    static void Enter();
    static void Leave();
    static bool IsHeldByCaller();
};

// Holds the cosmic hold for a scope when bNeeded; does nothing otherwise.
class CYXCosmicScope
{
public:
    explicit CYXCosmicScope(bool bNeeded) : m_bHeld(bNeeded)
    {
        if (m_bHeld)
            CYXCosmicHold::Enter();
    }
    ~CYXCosmicScope()
    {
        if (m_bHeld)
            CYXCosmicHold::Leave();
    }
    CYXCosmicScope(const CYXCosmicScope&) = delete;
    CYXCosmicScope& operator=(const CYXCosmicScope&) = delete;

private:
    bool m_bHeld;
};

#endif
