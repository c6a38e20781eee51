#ifndef YXOPERATORFACTORY_H
#define YXOPERATORFACTORY_H

#include "YXLinkedObject.h"

class CYXArena;
class CYXExecutor;
class CYXOperator;

// The one place that knows every operator class: given an operator id it
// creates a new operator of the right class with the id stamped into it. Each
// executor owns one factory; its expressions build their operators through it.
class CYXOperatorFactory : public CYXLinkedObject
{
public:
    CYXOperatorFactory();
    ~CYXOperatorFactory() override;

    // Binds the factory to its executor and copies the executor's ArrayBase
    // setting; a later change of the setting does not reach the factory.
    void Initialize(CYXExecutor* pExecutor);

    // A new operator for the id, owned by the caller, or null when the id
    // names no operator class or its memory cannot be had. Ids above 9999
    // (and negative ids) are host-defined: their class follows from the
    // executor's descriptor of the id.
    virtual CYXOperator* GetOperator(long lOperatorID);
    // GetOperator, placing the built-in and host-defined classes in the arena
    // (a factory that overrides GetOperator makes its own choice). On null,
    // lError tells why: kErrOutOfMemory when the class exists but no memory
    // could be had, else kErrUnimplemented; 0 with an operator.
    CYXOperator* MakeOperator(long lOperatorID, CYXArena* pArena, long& lError);

    CYXExecutor* GetExecutor() const { return m_pExecutor; }
    long GetArrayBase() const { return m_lArrayBase; }

private:
    CYXOperator* GetHostOperator(long lOperatorID);

    // Where GetOperator places new operators: the arena of this factory's
    // MakeOperator call in progress on the calling thread, null for the heap.
    CYXArena* ArenaOfCall() const;
    // Marks the MakeOperator call in progress on the calling thread as out of
    // memory: a class was found but its operator could not be made.
    void NoteOutOfMemory() const;

    CYXExecutor* m_pExecutor;
    long m_lArrayBase;
};

#endif
