/*
 * Base constructor gives each resolver its class tag; destruction adds nothing further.
 */
#include "YXResolver.h"

CYXResolver::CYXResolver()
{
    SetClassTag(kTagCYXResolver);
}

CYXResolver::~CYXResolver() = default;
