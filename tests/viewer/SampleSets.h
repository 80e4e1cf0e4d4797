#pragma once

#include "data/RecordSet.h"
#include "output/ReportFileSet.h"
#include "summary/SummaryReport.h"

#include <QString>
#include <QStringList>

// Report sets for the viewer's tests, written with the module's own file set and writer:
// a one-page payroll summary (three departments, the separator and the 合计 row) and a
// statistics set with one page per department, as the statistics run lays them out.
class SampleSets {
public:
    static SummaryReport::HeaderInput summaryHeader();
    // Rows of department name, head count and the three items; the summary adds its 合计.
    static QList<QStringList> summaryData();
    static RecordSet summaryRows(const QList<QStringList>& data = summaryData());
    static QStringList statisticsHeader(const QString& subTitle);
    static RecordSet statisticsRows(int page);

    // A complete set in dir; returns its set id ("" when writing failed).
    static QString writeSummary(const QString& dir, double draw = 0.5, const QList<QStringList>& data = summaryData());
    static QString writeStatistics(const QString& dir, int pages = 3, double draw = 0.25);
    // A one-page set of the given header lines and rows.
    static QString writePage(const QString& dir, const QStringList& header, const RecordSet& rows);
    // A prepared statistics set with nothing written yet, and its pages one by one, as the
    // statistics run writes them: the header file, then the data file. The set's writer is
    // at work for as long as the returned set lives.
    static ReportFileSet prepareStatistics(const QString& dir, double draw = 0.75);
    static void writeStatisticsHeader(ReportFileSet& set, int page);
    static void writeStatisticsData(ReportFileSet& set, int page);
};
