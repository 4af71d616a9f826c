#pragma once
// What the information sheet reads in the sample: the information template database with its
// classes "XM" (a work of kind "项目") and "DW" (a unit work) and their allowed values, the
// reference value database "系统配置文件" of the application folder, and the information rows
// of every work, whose price-file groups the work database switches on under the quota
// library's short name.
#include "samplebuilder.h"

namespace qv::sample {

// The template class of the sample's unit works.
inline const QString kWorkInfoClass = QStringLiteral("DW");

// The information template database of the sample's application folder. Never fails.
QString WorkInfoTemplate(const SampleFolders &p_Folders);

// Builds the template and reference value databases and gives every work of the sample's work
// database its information rows, replacing rows of that table another part of the sample wrote;
// creates the table where no part did. Runs after the work database exists.
// Errors: dao::DaoError (an unreadable DDL file, a write that fails), std::runtime_error naming
// a file that cannot be replaced.
void BuildWorkInfoSample(const SampleFolders &p_Folders, const QString &p_SchemaDir);

} // namespace qv::sample
