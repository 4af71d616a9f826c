#pragma once
// A generated application for the resource grid benchmarks: three material libraries of 1,000
// resources each (the first the work's own), a quota and a regional price file per library, and
// a work whose list holds all 3,000 resources with market prices of its own (and their MateInfo
// rows) and settlement prices for a tenth, so that every one of the four price kinds is read. A
// division with quota items below it carries the node-level analysis: 2,000 items with five
// resources each for the loads; 20,000 items with 7 or 8 resources each (147,000 rows, 150,000
// with the work's own) for the edits, every item analysed (AnalyzState "1abc").
#include "matecontext.h"

#include <QTemporaryDir>

class MateBenchWorld
{
public:
    static constexpr int kLibraries = 3;
    static constexpr int kPerLibrary = 1000;
    struct Size
    {
        int items;
        // Resources of item i (from 0).
        int (*perItem)(int item);
    };
    static Size loadSize() { return {2000, [](int) { return 5; }}; }
    static Size editSize() { return {20000, [](int item) { return item % 20 < 7 ? 8 : 7; }}; }

    explicit MateBenchWorld(Size size);
    qv::mate::MateContext context(qint32 nodeID = 0) const;
    qint32 division() const { return 1; }
    QString workDB() const;
    // A copy of the work database as built, for floors that must not touch the work's own file
    // (a write by another handle would empty the cache of the handle measured).
    QString floorDB() const;

private:
    QTemporaryDir m_dir;
};

// One instance of each for the whole run.
const MateBenchWorld &benchWorld();
const MateBenchWorld &editWorld();
