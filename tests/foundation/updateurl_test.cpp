// The update server's base address of the library.
#include "foundation/updateurl.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(UpdateURLTest, shouldKeepTheAddressExactlyAsSet)
{
    EXPECT_EQ(UpdateURL(), QString());
    // No separator is added and nothing is checked: the update puts it before its paths as it is.
    SetURL(QStringLiteral("http://127.0.0.1:8080/价格"));
    EXPECT_EQ(UpdateURL(), QStringLiteral("http://127.0.0.1:8080/价格"));
    SetURL(QString());
    EXPECT_EQ(UpdateURL(), QString());
}
