/*
 * Keeps an array in ascending order of object IDs, with one linear search serving both lookup and
 * insertion. Insert, remove, change of ID and lookup go through indexOfSortedObject, whose answer
 * may be a free place rather than a match, so those that need a match compare the IDs again.
 * Matching goes by ID, not by pointer.
 */
#include "GUI/CCScrollView/CCSorting.h"

namespace cocos2d {
namespace extension {

namespace {

const unsigned int kInvalidIndex = 0xFFFFFFFF;

CCSortableObject* sortable(CCObject* object)
{
    return dynamic_cast<CCSortableObject*>(object);
}

} // namespace

void CCArrayForObjectSorting::insertSortedObject(CCSortableObject* object)
{
    // CCSortableObject does not derive from CCObject, so this casts across to the other base;
    // null, or an object that is no CCObject, is ignored.
    CCObject* obj = dynamic_cast<CCObject*>(object);
    if (!obj)
    {
        return;
    }
    insertObject(obj, indexOfSortedObject(object));
}

void CCArrayForObjectSorting::removeSortedObject(CCSortableObject* object)
{
    if (count() == 0 || !object)
    {
        return;
    }
    const unsigned int idx = indexOfSortedObject(object);
    if (idx < count())
    {
        CCSortableObject* found = sortable(objectAtIndex(idx));
        // Without a match, idx is the place of the next larger ID, and that element must stay.
        if (found && found->getObjectID() == object->getObjectID())
        {
            removeObjectAtIndex(idx);
        }
    }
}

void CCArrayForObjectSorting::setObjectID_ofSortedObject(unsigned int tag, CCSortableObject* object)
{
    if (!object)
    {
        return;
    }
    const unsigned int idx = indexOfSortedObject(object);
    if (idx >= count())
    {
        return;
    }
    CCObject* foundObj = objectAtIndex(idx);
    CCSortableObject* found = sortable(foundObj);
    if (!found || found->getObjectID() != object->getObjectID())
    {
        return;
    }
    // Held here while it is out of the array.
    foundObj->retain();
    // The ID changes only while the element is out of the array, because the search relies on
    // ascending order.
    removeObjectAtIndex(idx);
    found->setObjectID(tag);
    insertSortedObject(found);
    foundObj->release();
}

CCSortableObject* CCArrayForObjectSorting::objectWithObjectID(unsigned int tag)
{
    if (count() == 0)
    {
        return NULL;
    }
    // The key lives on the stack and is only compared, never put into the array.
    CCSortedObject key;
    key.setObjectID(tag);
    const unsigned int idx = indexOfSortedObject(&key);
    if (idx < count())
    {
        CCSortableObject* found = sortable(objectAtIndex(idx));
        if (found && found->getObjectID() == tag)
        {
            return found;
        }
    }
    return NULL;
}

unsigned int CCArrayForObjectSorting::indexOfSortedObject(CCSortableObject* object)
{
    if (!object)
    {
        return kInvalidIndex;
    }
    const unsigned int objectID = object->getObjectID();
    unsigned int prevObjectID = 0;
    unsigned int idx = 0;
    for (; idx < count(); idx++)
    {
        CCSortableObject* element = sortable(objectAtIndex(idx));
        const unsigned int curID = element ? element->getObjectID() : 0;
        // With IDs 2, 5 and 9, a search for 6 stops at the 9 and gives 2, while 12 runs through
        // and gives 3, the count. An equal ID stops at its first occurrence.
        if (objectID == curID || (objectID >= prevObjectID && objectID < curID))
        {
            break;
        }
        prevObjectID = curID;
    }
    return idx;
}

} // namespace extension
} // namespace cocos2d
