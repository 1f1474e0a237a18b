/*
 * Pins down how CCString parses, formats, compares and copies text, and how small value objects
 * are reference counted. Objects from the create functions belong to the autorelease pool, so a
 * test releases just what it has retained or got from copy().
 */
#include <gtest/gtest.h>

#include <string>

#include "TrackedObject.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

using namespace cocos2d;

namespace {

using StringTest = EngineObjectTest;

TEST_F(StringTest, Conversions)
{
    struct Case
    {
        const char* text;
        int i;
        // Negative text wraps modulo 2^32: " -7" gives 4294967296 - 7 = 4294967289.
        unsigned int u;
        float f;
        bool b;
    };
    // Only the exact texts "", "0" and "false" are false here; "00" and "False" are true although
    // they parse to 0. Numbers take the longest valid prefix, so the integer parse of "1e3" stops
    // at the e and gives 1, while the float parse gives 1000.
    const Case cases[] = {
        {"", 0, 0u, 0.0f, false},
        {"0", 0, 0u, 0.0f, false},
        {"false", 0, 0u, 0.0f, false},
        {"00", 0, 0u, 0.0f, true},
        {" 0", 0, 0u, 0.0f, true},
        {"False", 0, 0u, 0.0f, true},
        {"no", 0, 0u, 0.0f, true},
        {"true", 0, 0u, 0.0f, true},
        {"12abc", 12, 12u, 12.0f, true},
        {"abc", 0, 0u, 0.0f, true},
        {" -7", -7, 4294967289u, -7.0f, true},
        {"-1", -1, 4294967295u, -1.0f, true},
        {"1e3", 1, 1u, 1000.0f, true},
        {"2.5", 2, 2u, 2.5f, true},
    };
    for (const Case& c : cases)
    {
        CCString s(c.text);
        EXPECT_EQ(c.i, s.intValue()) << '"' << c.text << '"';
        EXPECT_EQ(c.u, s.uintValue()) << '"' << c.text << '"';
        EXPECT_EQ(c.f, s.floatValue()) << '"' << c.text << '"';
        EXPECT_EQ(static_cast<double>(c.f), s.doubleValue()) << '"' << c.text << '"';
        EXPECT_EQ(c.b, s.boolValue()) << '"' << c.text << '"';
    }
}

TEST_F(StringTest, FormattingIsCutAtBufferSize)
{
    EXPECT_STREQ("7 x 2.50", CCString::createWithFormat("%d %s %.2f", 7, "x", 2.5)->getCString());

    const std::string big(200000, 'q');
    CCString* s = CCString::createWithFormat("%s", big.c_str());
    // 102399 characters and the terminating zero fill 102400 bytes.
    EXPECT_EQ(102399u, s->length());
    EXPECT_EQ(big.substr(0, 102399), s->m_sString);

    CCString reused("old text");
    EXPECT_TRUE(reused.initWithFormat("n=%d", 3));
    EXPECT_STREQ("n=3", reused.getCString());
}

TEST_F(StringTest, CreateWithDataStopsAtFirstZero)
{
    const unsigned char bytes[] = {'a', 'b', 0, 'c'};
    EXPECT_STREQ("ab", CCString::createWithData(bytes, 4)->getCString());
    // No zero lies within the given length, so the length alone must end the string before 'b'.
    EXPECT_STREQ("a", CCString::createWithData(bytes, 1)->getCString());
    EXPECT_STREQ("", CCString::createWithData(bytes, 0)->getCString());
    EXPECT_EQ(nullptr, CCString::createWithData(nullptr, 4));
}

TEST_F(StringTest, EqualityCompareAndCopy)
{
    CCString* s = CCString::create("same");
    EXPECT_TRUE(s->isEqual(CCString::create("same")));
    EXPECT_FALSE(s->isEqual(CCString::create("other")));
    EXPECT_FALSE(s->isEqual(CCInteger::create(0)));
    EXPECT_FALSE(s->isEqual(nullptr));
    EXPECT_EQ(0, s->compare("same"));
    EXPECT_LT(s->compare("zzz"), 0);
    EXPECT_GT(s->compare("aaa"), 0);

    CCString* copy = static_cast<CCString*>(s->copy());
    EXPECT_NE(s, copy);
    EXPECT_TRUE(copy->isEqual(s));
    EXPECT_EQ(1u, copy->retainCount());
    copy->release();

    // The explicit length 5 keeps the zero and "cd"; without it the std::string would end at "ab".
    CCString embedded(std::string("ab\0cd", 5));
    CCString copied(embedded);
    EXPECT_EQ(2u, copied.length()); // the copy ends at the first zero byte
    CCString assigned;
    assigned = embedded;
    // Assignment keeps all five bytes, unlike the copy constructor above.
    EXPECT_EQ(5u, assigned.length());
}

TEST_F(StringTest, ValueObjectsAreAutoreleased)
{
    CCInteger* i = CCInteger::create(5);
    CCFloat* f = CCFloat::create(0.25f);
    CCBool* b = CCBool::create(true);
    EXPECT_EQ(5, i->getValue());
    EXPECT_EQ(0.25f, f->getValue());
    EXPECT_TRUE(b->getValue());

    // Pending in the pool: a retain survives the drain with one reference.
    i->retain();
    // The pool holds the sole reference to f and b, so they must not be used after this pop.
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(1u, i->retainCount());

    CCInteger* copy = static_cast<CCInteger*>(i->copy());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(5, copy->getValue());
    copy->release();
    i->release();
}

} // namespace
