/*
 * Owns the layout's implementation object and passes error queries to it.
 */
#include "FTLayout.h"

#include "FTLayoutImpl.h"

FTLayout::FTLayout(FTLayoutImpl* pImpl) : impl(pImpl) {}

FTLayout::~FTLayout() { delete impl; }

FT_Error FTLayout::Error() const { return impl->Error(); }
