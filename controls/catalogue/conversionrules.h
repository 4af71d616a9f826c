#pragma once
// The conversion rules (换算) of one quota, read from the conversion libraries in the "换算库/"
// folder beside its quota library into the thread's rule list, which every load replaces whole.
// It shows nothing; the view shows the rules of kind 0 and their notes.
#include "qvview_export.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::view {

struct HSRule
{
    short number = 0; // the rule's number within its kind, from 1 in load order; kind 10: 0
    short kind = 0;   // 0 to 10; kind 0 rules are the ones offered
    QString text;     // the display text (GetHSText of the stored name)
    QString note;
};

struct HSRuleList
{
    QList<HSRule> rules;
    bool hasKind0 = false;
    // Conversion libraries that exist but could not be read in the last load; they were skipped.
    QStringList skipped;
};

// The rule list of the calling thread, as the last LoadHS left it.
QVVIEW_EXPORT const HSRuleList &LoadedHSRules();

// Loads the rules of quota p_DMID of the quota library p_DBFullName: from the system and the user
// conversion library (base name + "_系统换算库.KXHS", "_用户换算库.KXHS") and each file its KeyInfo
// "WithHSK" lists, in that order, the rows of the library's key in Code order. Missing files are
// skipped; so is a listed name that is no plain file name, and a file that cannot be read (named
// in skipped). Rules of a kind are numbered on across the files.
// Errors: dao::DaoError when the quota library cannot be opened or has no KeyInfo; the rule list
// is then empty.
QVVIEW_EXPORT void LoadHS(qint32 &p_DMID, QString &p_DBFullName);

// The text of a rule name before "<PN>" when the marker stands after its first character;
// otherwise the whole name.
QVVIEW_EXPORT QString GetHSText(const QString &p_Name);

} // namespace qv::view
