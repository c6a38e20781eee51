#include "YXCosmicHold.h"

#include <pthread.h>

namespace {
// Statically initialised, so it is ready before any thread calls in and is
// never destroyed while a late call could still use it.
pthread_mutex_t nCosmicMutex = PTHREAD_MUTEX_INITIALIZER;
// How many times this thread has taken the hold without giving it back.
thread_local long tls_lCosmicDepth = 0;
}  // namespace

void CYXCosmicHold::Enter()
{
    if (tls_lCosmicDepth++ == 0)
        pthread_mutex_lock(&nCosmicMutex);
}

void CYXCosmicHold::Leave()
{
    if (--tls_lCosmicDepth == 0)
        pthread_mutex_unlock(&nCosmicMutex);
}

bool CYXCosmicHold::IsHeldByCaller() { return tls_lCosmicDepth > 0; }
