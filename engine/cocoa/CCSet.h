#ifndef CC_SET_H
#define CC_SET_H

#include <set>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

typedef std::set<CCObject*>::iterator CCSetIterator;

// Set of retained engine objects in ascending pointer order (touch sets).
// Each member is held by exactly one reference.
class CC_DLL CCSet : public CCObject
{
public:
    CCSet(void);
    CCSet(const CCSet& rSetObject);
    virtual ~CCSet(void);

    static CCSet* create();

    // A new set with the same members, owned by the caller.
    CCSet* copy();
    CCSet* mutableCopy();

    int count();
    // Retains and inserts; adding a member again changes nothing.
    void addObject(CCObject* pObject);
    // Takes a member out and releases it; non-members are ignored.
    void removeObject(CCObject* pObject);
    void removeAllObjects();
    bool containsObject(CCObject* pObject);
    CCSetIterator begin();
    CCSetIterator end();
    // The member with the lowest address, or null when empty.
    CCObject* anyObject();

private:
    CCSet& operator=(const CCSet&);

    std::set<CCObject*>* m_pSet;
};

NS_CC_END

#endif // CC_SET_H
