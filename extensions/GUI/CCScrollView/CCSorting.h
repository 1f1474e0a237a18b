#ifndef CC_EXT_SORTING_H
#define CC_EXT_SORTING_H

#include "cocoa/CCArray.h"

namespace cocos2d {
namespace extension {

// Something that carries an unsigned ID to be sorted by.
class CCSortableObject
{
public:
    virtual ~CCSortableObject() {}
    virtual void setObjectID(unsigned int objectID) = 0;
    virtual unsigned int getObjectID() = 0;
};

// An object that only carries an ID; a search key.
class CCSortedObject : public cocos2d::CCObject, public CCSortableObject
{
public:
    CCSortedObject()
        : m_uObjectID(0)
    {
    }
    virtual void setObjectID(unsigned int objectID) { m_uObjectID = objectID; }
    virtual unsigned int getObjectID() { return m_uObjectID; }

private:
    unsigned int m_uObjectID;
};

// An array of sortable engine objects kept in ascending order of their IDs.
class CCArrayForObjectSorting : public cocos2d::CCArray
{
public:
    CCArrayForObjectSorting()
        : CCArray()
    {
    }

    // Inserts (and retains) the object at its sorted place.
    void insertSortedObject(CCSortableObject* object);
    // Removes (and releases) the element with the object's ID, if any.
    void removeSortedObject(CCSortableObject* object);
    // Gives the element with the object's ID the new ID and moves it to its new place.
    void setObjectID_ofSortedObject(unsigned int tag, CCSortableObject* object);
    // The element with that ID, or null.
    CCSortableObject* objectWithObjectID(unsigned int tag);
    // The position of the element with the object's ID, or where the object
    // belongs (the count past the end); 0xFFFFFFFF for null.
    unsigned int indexOfSortedObject(CCSortableObject* object);
};

} // namespace extension
} // namespace cocos2d

#endif // CC_EXT_SORTING_H
