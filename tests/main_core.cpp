#include "data/enginelock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // As the programs do: a lock folder of this system user's own, never the shared default.
    sigap::fb::useOwnLockFolder();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
