#pragma once
// A generated application for the resource grid benchmarks: three material libraries of 1,000
// resources each (the first the work's own), a quota and a regional price file per library, and
// a work whose list holds all 3,000 resources with market prices of its own and settlement prices
// for a tenth, so that every one of the four price kinds is read. A division with 2,000 quota
// items below it carries the node-level analysis.
#include "matecontext.h"

#include <QTemporaryDir>

class MateBenchWorld
{
public:
    static constexpr int kLibraries = 3;
    static constexpr int kPerLibrary = 1000;
    static constexpr int kItems = 2000;
    static constexpr int kPerItem = 5;

    MateBenchWorld();
    qv::mate::MateContext context(qint32 nodeID = 0) const;
    qint32 division() const { return 1; }
    QString workDB() const;

private:
    QTemporaryDir m_dir;
};

// One instance for the whole run.
const MateBenchWorld &benchWorld();
