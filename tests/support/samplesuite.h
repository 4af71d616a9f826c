#pragma once
// A sample built once for a whole suite, in a folder of its own that goes with the suite.
#include "samplebuilder.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace qv::test {

class SampleSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        s_sample = sample::BuildSample(s_folder->path(), QStringLiteral(QV_SCHEMA_DIR));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    inline static TempFolder *s_folder = nullptr;
    inline static sample::SampleFolders s_sample;
};

} // namespace qv::test
