#ifndef CC_PLATFORM_MACROS_H
#define CC_PLATFORM_MACROS_H

// Base macros shared by every engine file: namespace, export, property
// synthesis, safe delete/retain/release and assertions.

#include <cassert>

// Namespace of the engine.
#ifdef __cplusplus
#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d
#else
#define NS_CC_BEGIN
#define NS_CC_END
#define USING_NS_CC
#endif

// The engine is linked statically: nothing to export.
#define CC_DLL

#if defined(__GNUC__)
#define CC_DEPRECATED_ATTRIBUTE __attribute__((deprecated))
#define CC_FORMAT_PRINTF(fmtPos, argPos) __attribute__((format(printf, fmtPos, argPos)))
#else
#define CC_DEPRECATED_ATTRIBUTE
#define CC_FORMAT_PRINTF(fmtPos, argPos)
#endif

// Property synthesis. A protected member plus public accessors.

// Virtual accessors, declared only; the class defines them.
#define CC_PROPERTY_READONLY(varType, varName, funName) \
protected: varType varName; \
public: virtual varType get##funName(void);

#define CC_PROPERTY_READONLY_PASS_BY_REF(varType, varName, funName) \
protected: varType varName; \
public: virtual const varType& get##funName(void);

#define CC_PROPERTY(varType, varName, funName) \
protected: varType varName; \
public: virtual varType get##funName(void); \
public: virtual void set##funName(varType var);

#define CC_PROPERTY_PASS_BY_REF(varType, varName, funName) \
protected: varType varName; \
public: virtual const varType& get##funName(void); \
public: virtual void set##funName(const varType& var);

// Accessors defined inline.
#define CC_SYNTHESIZE_READONLY(varType, varName, funName) \
protected: varType varName; \
public: virtual varType get##funName(void) const { return varName; }

#define CC_SYNTHESIZE_READONLY_PASS_BY_REF(varType, varName, funName) \
protected: varType varName; \
public: virtual const varType& get##funName(void) const { return varName; }

#define CC_SYNTHESIZE(varType, varName, funName) \
protected: varType varName; \
public: virtual varType get##funName(void) const { return varName; } \
public: virtual void set##funName(varType var) { varName = var; }

#define CC_SYNTHESIZE_PASS_BY_REF(varType, varName, funName) \
protected: varType varName; \
public: virtual const varType& get##funName(void) const { return varName; } \
public: virtual void set##funName(const varType& var) { varName = var; }

// Retaining setter: retain the new value before releasing the old one, so
// setting the value it already holds is safe.
#define CC_SYNTHESIZE_RETAIN(varType, varName, funName) \
private: varType varName; \
public: virtual varType get##funName(void) const { return varName; } \
public: virtual void set##funName(varType var) \
{ \
    if (varName != var) \
    { \
        CC_SAFE_RETAIN(var); \
        CC_SAFE_RELEASE(varName); \
        varName = var; \
    } \
}

// Safe deletion and reference counting.
#define CC_SAFE_DELETE(p)           do { if (p) { delete (p); (p) = 0; } } while (0)
#define CC_SAFE_DELETE_ARRAY(p)     do { if (p) { delete[] (p); (p) = 0; } } while (0)
#define CC_SAFE_FREE(p)             do { if (p) { free(p); (p) = 0; } } while (0)
#define CC_SAFE_RELEASE(p)          do { if (p) { (p)->release(); } } while (0)
#define CC_SAFE_RELEASE_NULL(p)     do { if (p) { (p)->release(); (p) = 0; } } while (0)
#define CC_SAFE_RETAIN(p)           do { if (p) { (p)->retain(); } } while (0)
#define CC_BREAK_IF(cond)           if (cond) break

#define CC_UNUSED_PARAM(unusedparam) (void)(unusedparam)

// Precondition checks: compiled out with NDEBUG like assert. The message is
// part of the expression so a failure prints it.
#define CCAssert(cond, msg) assert((cond) && (msg))

#endif // CC_PLATFORM_MACROS_H
