/*
 * Defines the virtual destructor through which FTLayout deletes derived implementations.
 */
#include "FTLayoutImpl.h"

FTLayoutImpl::~FTLayoutImpl() = default;
