/*
 * Keeps the settings of an attitude generator in code: three texts choose the mission, the central
 * body and a parameter table, and the getters hand the result on. Each table writer first fills
 * the table through writeMainTable and then overwrites single entries, so a table is the main one
 * plus its differences. The typed setters all go through resetEntry, which keeps identifier, type
 * and value of an entry in step. The static loaders need no object: one works on the global state
 * of the SPICE toolkit, the other two read a text file into a buffer that the caller frees.
 */
#include "VeldConfig.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "FileUtils.h"
#include "MessageDefinitions.h"
#include "QUORFileAccess.h"
#include "SpiceUsr.h"
#include "VeldEnvironmentTable.h"

using namespace orvo::ConfigDefinitions;

namespace {

// Room for the toolkit's short error message and its terminating NUL.
const int LOAD_SHORT_MESSAGE_SIZE = 26;

} // namespace

VeldConfig::VeldConfig()
{
    initMissionMap();
    initConfigTypeMap();
    clearTable();
}

VeldConfig::VeldConfig(std::string missionName, std::string centralBody, std::string configType)
{
    // The maps are filled first because the lookups below depend on them. The table is cleared
    // before any check, so an early return leaves zeros instead of indeterminate values. "Plover",
    // "JUPITER" and "TilletIF" give a valid object; "plover" fails the mission lookup, since keys
    // are compared with their case.
    initMissionMap();
    initConfigTypeMap();
    clearTable();
    const auto mission = m_missionMap.find(missionName);
    if (mission == m_missionMap.end()) {
        printError("ERROR - Unknown mission ID");
        return;
    }
    m_mission = mission->second;
    // The || stops at the first failure: an unknown body skips setCfgType, so one error line is
    // printed and the table stays zero. The mission stored above remains, so isValid(), not the
    // getters, tells whether the set-up succeeded.
    if (setCentralBody(centralBody) != 0 || setCfgType(configType) != 0) {
        return;
    }
    m_isValid = true;
}

VeldConfig::~VeldConfig() = default;

void VeldConfig::initMissionMap()
{
    m_missionMap = {{"Generic", MISSION_GENERIC}, {"Plover", MISSION_PLOVER}, {"Tern", MISSION_TERN},
                    {"Heron", MISSION_HERON}};
}

void VeldConfig::initConfigTypeMap()
{
    // The values are pointers to member functions, which setCfgType calls on this object. A new
    // configuration type needs its text here and a writer that fills the whole table.
    m_configTypeMap = {{"TilletIF", &VeldConfig::initConfigParametersTableTillet},
                       {"SegmentationReportIF", &VeldConfig::initConfigParametersTableSegReport}};
}

void VeldConfig::printError(const char* text) { std::cout << text << std::endl; }

int VeldConfig::setCfgType(std::string configType)
{
    const auto operation = m_configTypeMap.find(configType);
    if (operation == m_configTypeMap.end()) {
        printError("ERROR - Unknown configuration type");
        return -1;
    }
    // The parentheses around the dereferenced pointer are required, because ->* binds more weakly
    // than the call. The writer's 0 becomes the answer.
    return (this->*(operation->second))();
}

int VeldConfig::setCentralBody(std::string centralBody)
{
    // The index is a position in the same object list that getEnvironmentSetup copies out, so it
    // can serve there as the reference object. "JUPITER", for example, gives 11.
    const int index = VeldEnvironmentTable::findCentralBody(centralBody);
    if (index < 0) {
        printError("ERROR - Unknown Reference Body");
        return -1;
    }
    m_centralBody = index;
    return 0;
}

int VeldConfig::getEnvironmentSetup(orvo::EnvironmentIF::EnvironmentSetup_s& setup,
                                    std::vector<std::string>& spiceObjects, std::vector<std::string>& spiceFrames,
                                    int& referenceObject, int& referenceFrame) const
{
    // The objects and frames are the same for every mission and body; of the outputs, only
    // referenceObject depends on this object. It is 0 as long as no body has been stored.
    VeldEnvironmentTable::fillSetup(setup, spiceObjects, spiceFrames);
    referenceObject = m_centralBody;
    referenceFrame = VeldEnvironmentTable::REFERENCE_FRAME;
    return 0;
}

int VeldConfig::getConfigParameters(int& count, const ParameterValue_s*& parameters) const
{
    count = NR_OF_PARAMETERS;
    // This points into the member table and copies nothing, so a later setCfgType changes the
    // values seen through the pointer.
    parameters = m_parameterTable;
    return 0;
}

int VeldConfig::loadSpiceKernerls(std::vector<std::filesystem::path> kernels)
{
    // A writable array is needed because erract_c uses the same argument for input and output. The
    // setting is global to the toolkit and stays in force after this method; under the toolkit's
    // default action a bad kernel would end the process.
    char action[] = "RETURN";
    erract_c("SET", sizeof action, action);
    int answer = 0;
    for (const std::filesystem::path& kernel : kernels) {
        furnsh_c(kernel.string().c_str());
        if (failed_c()) {
            char shortMessage[LOAD_SHORT_MESSAGE_SIZE] = "";
            // The message has to be fetched before reset_c, which clears it together with the
            // error status.
            getmsg_c("SHORT", sizeof shortMessage, shortMessage);
            std::cout << "ERROR - Cannot load SPICE kernel: " << kernel.string() << " (" << shortMessage << ")"
                      << std::endl;
            // In RETURN mode toolkit routines return at once while an error is pending, so without
            // this reset the later kernels would not be loaded. If the second of three kernels is
            // bad, the first and third are still loaded and the answer is -1.
            reset_c();
            answer = -1;
        }
    }
    return answer;
}

// The reason follows the line on standard output, in the words of every other input.
char* VeldConfig::loadTextFromFile(const std::filesystem::path& path)
{
    std::string failure;
    char* text = readTextFile(path, &failure);
    if (text == nullptr) {
        std::cout << "Error in reading the file: " << path.string() << std::endl;
        std::cout << "Cannot read file " << path.string() << ": " << failure << std::endl;
    }
    return text;
}

char* VeldConfig::readTextFile(const std::filesystem::path& path, std::string* failure)
{
    std::string content;
    int error = 0;
    // An empty path skips the read and is no error: content stays empty and the caller gets a
    // one-byte buffer holding just the NUL.
    if (!path.empty() && !orvo::FileUtils::readFileBytes(path.string(), content, &error)) {
        if (failure != nullptr) {
            *failure = QUORInputFailure(path.c_str(), error);
        }
        return nullptr;
    }
    // A file of 5 bytes gives a buffer of 6. The length is not returned, so a caller that treats
    // the buffer as a C string sees the text end at the first NUL byte inside the file.
    char* text = new char[content.size() + 1];
    std::memcpy(text, content.data(), content.size());
    text[content.size()] = '\0';
    return text;
}

int VeldConfig::initConfigParametersTable()
{
    writeMainTable();
    return 0;
}

int VeldConfig::initConfigParametersTableTillet()
{
    // The "TilletIF" type takes the main table as it stands, without overrides.
    writeMainTable();
    return 0;
}

int VeldConfig::initConfigParametersTableSegReport()
{
    // The main table must come first: it rewrites every entry and would undo the overrides. The
    // eight lines after it replace main values, for example PID_SE_MARGINDELTA 0 by 120 and
    // PID_AG_PROFILETIMESTEP 1 by 60; the other entries keep the main value.
    writeMainTable();
    setDouble(PID_RW_SCANGMOMMAX, 10.0);
    setDouble(PID_SE_ACCURACY, 10.0);
    setDouble(PID_SE_MARGINPERCENT, 15.0);
    setDouble(PID_SE_MARGINDELTA, 120.0);
    setDouble(PID_AG_PROFILETIMESTEP, 60.0);
    setDouble(PID_AC_SCANGVELMAX, 0.12);
    setBool(PID_AC_RW_WMM_RESET_ON_ERROR, true);
    setString(PID_AC_RW_WMM_GGT_TARGET_OBJ, "JUPITER");
    return 0;
}

int VeldConfig::initConfigParametersTableNoChecks()
{
    // The same pattern with more differences, such as the message threshold lowered from MS_INFO
    // to MS_DEBUG and PID_AG_GAPDURATIONMIN from 900 to 600. Each override repeats the parameter
    // type, because resetEntry clears the one set by the main table.
    writeMainTable();
    setInt(PID_ER_SEVERITYTHRESHOLD, PT_SEVERITY, orvo::MessageDefinitions::MS_DEBUG);
    setDouble(PID_RW_SCANGMOMMAX, 10.0);
    setInt(PID_SE_SLEWPATH, PT_SLEWPATH, SP_SUN_LINE_XY_MY);
    setDouble(PID_SE_DURATIONMIN, 60.0);
    setDouble(PID_SE_MARGINPERCENT, 30.0);
    setDouble(PID_SE_MARGINDELTA, 10.0);
    setDouble(PID_AG_PROFILETIMESTEP, 60.0);
    setDouble(PID_AG_SETTLINGTIMEAFTER, 0.0);
    setDouble(PID_AG_COMPSETTLINGTIMEAFTER, 0.0);
    setDouble(PID_AG_GAPDURATIONMIN, 600.0);
    setDouble(PID_AC_POINTINGDURATIONMIN, 60.0);
    setDouble(PID_AC_SLEWDURATIONMIN, 60.0);
    setDouble(PID_AC_COMPOSITEDURATIONMIN, 1.0);
    setDouble(PID_AC_WOLDURATION, 6.0);
    setDouble(PID_AC_COMPOSITETIMEBEFORE, 5.0);
    setDouble(PID_AC_COMPOSITETIMEAFTER, 5.0);
    setDouble(PID_AC_SCANGVELMAX, 0.15);
    setDouble(PID_AC_SCANGACCMAX, 0.006);
    setComponents(PID_AC_RWTORQUEMAX, PT_VECRW, {0.15, 0.15, 0.15, 0.15});
    setComponents(PID_AC_RW_WMM_MOMENTUMMIN, PT_VECRW, {0.0, 0.0, 0.0, 0.0});
    setComponents(PID_AC_RW_WMM_MOMENTUMMAX, PT_VECRW, {0.0, 0.0, 0.0, 0.0});
    setDouble(PID_AC_RW_WMM_MAXASSMOMENTUM, 0.0);
    setComponents(PID_AC_RW_WMM_TORQUEMIN, PT_VECRW, {0.0, 0.0, 0.0, 0.0});
    setComponents(PID_AC_RW_WMM_TORQUEMAX, PT_VECRW, {0.0, 0.0, 0.0, 0.0});
    setComponents(PID_AC_SA_ROT_ZREF, PT_VEC3, {1.0, 0.0, 0.0});
    setComponents(PID_AC_HGA2SC, PT_MAT33,
                  {-0.763, 0.458, 0.456, -0.763, 0.458, -0.456, -0.763, -0.458, 0.456});
    setBool(PID_AC_SKIPMAINTBLOCKS, false);
    return 0;
}

void VeldConfig::writeMainTable()
{
    // Every identifier needs a line here. The table writers do not clear the table themselves, so
    // an entry left out would keep what an earlier configuration type had put there.
    setInt(PID_ER_MAXNROFMESSAGES, PT_INT, 1000);
    setInt(PID_ER_SEVERITYTHRESHOLD, PT_SEVERITY, orvo::MessageDefinitions::MS_INFO);
    // Nine components in row order forming a symmetric matrix, so the off-diagonal values have to
    // be changed in pairs: -125 is component 1 and 3, -1347 is 2 and 6, 182 is 5 and 7.
    setComponents(PID_SC_INERTIA, PT_MAT33, {29291.0, -125.0, -1347.0, -125.0, 9692.0, 182.0, -1347.0, 182.0, 27938.0});
    setComponents(PID_RW_SC2RW, PT_MATRW,
                  {-0.763, 0.458, 0.456, -0.763, 0.458, -0.456, -0.763, -0.458, 0.456, -0.763, -0.458, -0.456});
    setDouble(PID_RW_SCANGMOMMAX, 6.0);
    // Enumerators are stored as plain integers; the type beside them tells a reader of the entry
    // which enumeration the number belongs to.
    setInt(PID_SE_SLEWNROFSEG, PT_SLEWFIT, SF_1SEGMENT);
    setInt(PID_SE_SLEWPATH, PT_SLEWPATH, SP_SUN_LINE_MX);
    setDouble(PID_SE_SUNREFPERCENT, 0.0);
    setDouble(PID_SE_DURATIONMIN, 300.0);
    setDouble(PID_SE_DURATIONMAX, 7200.0);
    setDouble(PID_SE_ACCURACY, 1.0);
    setDouble(PID_SE_MARGINPERCENT, 10.0);
    setDouble(PID_SE_MARGINDELTA, 0.0);
    setDouble(PID_AG_DURATIONMIN, 60.0);
    setDouble(PID_AG_PROFILETIMESTEP, 1.0);
    setDouble(PID_AG_SETTLINGTIMEBEFORE, 0.0);
    setDouble(PID_AG_SETTLINGTIMEAFTER, 60.0);
    setDouble(PID_AG_COMPSETTLINGTIMEBEFORE, 0.0);
    setDouble(PID_AG_COMPSETTLINGTIMEAFTER, 60.0);
    setDouble(PID_AG_GAPDURATIONMIN, 900.0);
    setBool(PID_AG_FILLGAPSSTARTANDEND, true);
    setBool(PID_AG_MERGEBLOCKSWITHDEFAULTBLOCK, true);
    setComponents(PID_AG_SOLARARRAYSDIR, PT_VEC3, {0.0, 1.0, 0.0});
    setDouble(PID_AC_POINTINGDURATIONMIN, 300.0);
    setDouble(PID_AC_SLEWDURATIONMIN, 300.0);
    setDouble(PID_AC_GSEPSLEWDURATIONMIN, 7200.0);
    setDouble(PID_AC_COMPOSITEDURATIONMIN, 60.0);
    setDouble(PID_AC_FLIPDURATION, 6.0);
    setDouble(PID_AC_FLIPMARGIN, 6.0);
    setDouble(PID_AC_FLIPACCELERATION, 6.0);
    setDouble(PID_AC_WOLDURATION, 600.0);
    setDouble(PID_AC_COMPOSITETIMEBEFORE, 60.0);
    setDouble(PID_AC_COMPOSITETIMEAFTER, 60.0);
    setDouble(PID_AC_CHECKTIMESTEP, 1.0);
    setDouble(PID_AC_SCANGVELMAX, 0.1);
    setDouble(PID_AC_SCANGACCMAX, 0.001);
    setComponents(PID_AC_RWTORQUEMIN, PT_VECRW, {0.0, 0.0, 0.0, 0.0});
    setComponents(PID_AC_RWTORQUEMAX, PT_VECRW, {0.13, 0.13, 0.13, 0.13});
    setComponents(PID_AC_RWEXCURSIONMIN, PT_VECRW, {0.0, 0.0, 0.0, 0.0});
    setComponents(PID_AC_RWEXCURSIONMAX, PT_VECRW, {0.0, 0.0, 0.0, 0.0});
    setComponents(PID_AC_RW_WMM_ENABLED, PT_VECRW, {1.0, 1.0, 1.0, 0.0});
    setBool(PID_AC_RW_WMM_RESET_ON_ERROR, false);
    setComponents(PID_AC_RW_WMM_MOMENTUMMIN, PT_VECRW, {-60.0, -60.0, -60.0, -60.0});
    setComponents(PID_AC_RW_WMM_MOMENTUMMAX, PT_VECRW, {60.0, 60.0, 60.0, 60.0});
    setDouble(PID_AC_RW_WMM_MAXASSMOMENTUM, 88.0);
    setComponents(PID_AC_RW_WMM_TORQUEMIN, PT_VECRW, {-0.14, -0.14, -0.14, -0.14});
    setComponents(PID_AC_RW_WMM_TORQUEMAX, PT_VECRW, {0.14, 0.14, 0.14, 0.14});
    setString(PID_AC_RW_WMM_GGT_TARGET_OBJ, "EUROPA");
    setComponents(PID_AC_SA_ROT_ZREF, PT_VEC3, {-1.0, 0.0, 0.0});
    setDouble(PID_AC_SA_ROT_MAX, 180.0);
    setDouble(PID_AC_SA_ROT_MIN, -180.0);
    setDouble(PID_AC_HGAELANGMIN, 0.0);
    setDouble(PID_AC_HGAELANGMAX, 0.0);
    setDouble(PID_AC_HGAELANGVELMAX, 0.0);
    setDouble(PID_AC_HGAELANGACCMAX, 0.0);
    setDouble(PID_AC_HGAAZANGMIN, 0.0);
    setDouble(PID_AC_HGAAZANGMAX, 0.0);
    setDouble(PID_AC_HGAAZANGVELMAX, 0.0);
    setDouble(PID_AC_HGAAZANGACCMAX, 0.0);
    setEmptyMask(PID_AC_HGASHADEMASK);
    setEmptyMask(PID_AC_HGAPLUMEMASK);
    setDouble(PID_AC_HGAREPOSDURATION, 0.0);
    setDouble(PID_AC_HGAREPOSDURATIONMIN, 0.0);
    setComponents(PID_AC_HGA2SC, PT_MAT33, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    setDouble(PID_AC_MGAELANGMIN, 0.0);
    setDouble(PID_AC_MGAELANGMAX, 0.0);
    setDouble(PID_AC_MGAELANGVELMAX, 0.0);
    setDouble(PID_AC_MGAELANGACCMAX, 0.0);
    setDouble(PID_AC_MGAAZANGMIN, 0.0);
    setDouble(PID_AC_MGAAZANGMAX, 0.0);
    setDouble(PID_AC_MGAAZANGVELMAX, 0.0);
    setDouble(PID_AC_MGAAZANGACCMAX, 0.0);
    setComponents(PID_AC_MGA2SC, PT_MAT33,
                  {-0.763, 0.458, 0.456, -0.763, 0.458, -0.456, -0.763, -0.458, 0.456});
    setDouble(PID_AC_MGAFOV, 0.0);
    setBool(PID_AC_SKIPSLEWBLOCKS, false);
    setBool(PID_AC_SKIPMAINTBLOCKS, true);
    setDouble(PID_EW_COMPUTETIMESTEP, 1.0);
    setDouble(PID_EW_PROFILETIMESTEP, 120.0);
    setBool(PID_ED_USECACHE, true);
    setBool(PID_ED_USEBUFFER, false);
    setBool(PID_ED_NOTINBUFFERERROR, true);
    setDouble(PID_ED_GENERATETIMESTEP, 6.0);
}

void VeldConfig::clearEntry(ParameterValue_s& entry)
{
    entry = ParameterValue_s{};
    // The value bytes are zeroed explicitly, so that a setter that fills only part of the value,
    // such as a short string, leaves zeros in the rest.
    std::memset(&entry.value, 0, sizeof entry.value);
}

void VeldConfig::clearTable()
{
    for (ParameterValue_s& entry : m_parameterTable) {
        clearEntry(entry);
    }
}

ParameterValue_s& VeldConfig::resetEntry(ParameterID_e id, ParameterType_e type)
{
    // The identifier is also the index, so the entry sits at the position its number names and
    // must lie below NR_OF_PARAMETERS. Setting the same identifier again replaces the entry
    // completely, mask included.
    ParameterValue_s& entry = m_parameterTable[id];
    clearEntry(entry);
    entry.parameterId = id;
    entry.parameterType = type;
    return entry;
}

void VeldConfig::setBool(ParameterID_e id, bool value) { resetEntry(id, PT_BOOL).value.boolValue = value; }

void VeldConfig::setInt(ParameterID_e id, ParameterType_e type, int value)
{
    resetEntry(id, type).value.intValue = value;
}

void VeldConfig::setDouble(ParameterID_e id, double value) { resetEntry(id, PT_DOUBLE).value.doubleValue = value; }

void VeldConfig::setString(ParameterID_e id, const std::string& value)
{
    ParameterValue_s& entry = resetEntry(id, PT_STRING);
    // Longer text is cut to leave room for the NUL. "JUPITER" copies 7 characters and puts the NUL
    // at index 7.
    const std::size_t length = std::min<std::size_t>(value.size(), PARAMETER_STRING_SIZE - 1);
    std::memcpy(entry.value.stringValue, value.data(), length);
    entry.value.stringValue[length] = '\0';
}

void VeldConfig::setComponents(ParameterID_e id, ParameterType_e type, std::vector<double> components)
{
    // The type selects the member that receives the components. Nothing compares the list with
    // that member's size, so the caller must pass matching counts: 3 for PT_VEC3, 9 for PT_MAT33,
    // 4 for PT_VECRW and 12 for PT_MATRW, as the tables above do.
    ParameterValue_s& entry = resetEntry(id, type);
    double* first = nullptr;
    switch (type) {
    case PT_VEC3:
        first = entry.value.vec3Value;
        break;
    case PT_MAT33:
        first = &entry.value.mat33Value[0][0];
        break;
    case PT_VECRW:
        first = entry.value.vecRwValue;
        break;
    default:
        // PT_MATRW arrives here, and so would any other type; call this setter with the four
        // vector and matrix types only.
        first = &entry.value.matRwValue[0][0];
        break;
    }
    // The copy runs straight through the rows, so component 3 of a PT_MAT33 list lands in [1][0].
    std::copy(components.begin(), components.end(), first);
}

// Clearing the entry already leaves it without a mask, so only identifier and type are set and the
// returned reference is not needed.
void VeldConfig::setEmptyMask(ParameterID_e id) { resetEntry(id, PT_MASK); }
