// Ids of the dialog templates in corvane.rc and of their controls. Included by the resource script
// and by the dialog classes, so it holds nothing but numbers. OK is 1 and Cancel 2 in every dialog.
#ifndef CORVANE_RESOURCE_H
#define CORVANE_RESOURCE_H

// Specify file type (CSpecifyExt)
#define IDD_SPECIFYEXT 4001
#define IDC_SPECIFYEXT_PROMPT 4010
#define IDC_SPECIFYEXT_LIST 4011
#define IDC_SPECIFYEXT_CHANGE 4012

// File type (CDlgFileType): five radio buttons, one group, ids in index order
#define IDD_FILETYPE 4002
#define IDC_FILETYPE_GROUP 4020
#define IDC_FILETYPE_BINARY 4021
#define IDC_FILETYPE_TEXT 4022
#define IDC_FILETYPE_UNICODE 4023
#define IDC_FILETYPE_IGNORE 4024
#define IDC_FILETYPE_UNCHANGED 4025

// Select a Project (CDlgSelProj)
#define IDD_SELPROJ 4003
#define IDC_SELPROJ_PROMPT 4018
#define IDC_SELPROJ_LIST 4019

// File Type options page (CDlgCHGFiletp)
#define IDD_CHGFILETP 4005
#define IDC_CHGFILETP_LIST 4030
#define IDC_CHGFILETP_ADD 4031
#define IDC_CHGFILETP_REMOVE 4032
#define IDC_CHGFILETP_PROPERTY 4033

// Files type (CDlgSFT)
#define IDD_SFT 4009
#define IDC_SFT_EXTENSION_LABEL 4040
#define IDC_SFT_EXTENSION 4041
#define IDC_SFT_KIND_LABEL 4042
#define IDC_SFT_KIND 4043

// General options page (CCfgGeneral)
#define IDD_CFGGENERAL 106
#define IDC_CFGGENERAL_GROUP 4050
#define IDC_CFGGENERAL_PROTOCOL_LABEL 4051
#define IDC_CFGGENERAL_PROTOCOL 4052
#define IDC_CFGGENERAL_ENCRYPT 4053
#define IDC_CFGGENERAL_LEVEL_LABEL 4054
#define IDC_CFGGENERAL_LEVEL 4055
#define IDC_CFGGENERAL_LEVEL_SPIN 4056
#define IDC_CFGGENERAL_REPOSITORY_LABEL 4057
#define IDC_CFGGENERAL_REPOSITORY 4058
#define IDC_CFGGENERAL_BROWSE 4059
#define IDC_CFGGENERAL_CLIENT 4060

// Properties of a file (CDlgProperties): label and read-only value pairs, the Entries record below
#define IDD_PROPERTIES 4103
#define IDC_PROPERTIES_FILE_LABEL 4150
#define IDC_PROPERTIES_FILE 4151
#define IDC_PROPERTIES_STATUS_LABEL 4152
#define IDC_PROPERTIES_STATUS 4153
#define IDC_PROPERTIES_WORKING_LABEL 4154
#define IDC_PROPERTIES_WORKING 4155
#define IDC_PROPERTIES_REPOSITORY_LABEL 4156
#define IDC_PROPERTIES_REPOSITORY 4157
#define IDC_PROPERTIES_RCSFILE_LABEL 4158
#define IDC_PROPERTIES_RCSFILE 4159
#define IDC_PROPERTIES_TAG_LABEL 4160
#define IDC_PROPERTIES_TAG 4161
#define IDC_PROPERTIES_DATE_LABEL 4162
#define IDC_PROPERTIES_DATE 4163
#define IDC_PROPERTIES_KEYWORDS_LABEL 4164
#define IDC_PROPERTIES_KEYWORDS 4165
#define IDC_PROPERTIES_ENTRY_LABEL 4166
#define IDC_PROPERTIES_ENTRY 4167

// Folder differences (CDlgDirDiff): what the folder holds that differs from the repository
#define IDD_DIRDIFF 4104
#define IDC_DIRDIFF_SUMMARY 4170
#define IDC_DIRDIFF_LIST 4171

// Differences (CDlgDiff)
#define IDD_DIFF 4102
#define IDC_DIFF_FILE 4130
#define IDC_DIFF_WITH_LABEL 4131
#define IDC_DIFF_WITH 4132
#define IDC_DIFF_SUMMARY 4133
#define IDC_DIFF_IGNORED 4134
#define IDC_DIFF_TEXT 4135

// History (CDlgHistory): the revisions of each named file
#define IDD_HISTORY 4101
#define IDC_HISTORY_FILE_LABEL 4110
#define IDC_HISTORY_FILE 4111
#define IDC_HISTORY_INFO 4112
#define IDC_HISTORY_REVISIONS_LABEL 4113
#define IDC_HISTORY_REVISIONS 4114
#define IDC_HISTORY_MESSAGE_LABEL 4115
#define IDC_HISTORY_MESSAGE 4116
#define IDC_HISTORY_TAGS_LABEL 4117
#define IDC_HISTORY_TAGS 4118
#define IDC_HISTORY_NOTE 4600
#define IDC_HISTORY_COMPARE 4601
#define IDC_HISTORY_COMPARE_WITH_LABEL 4602
#define IDC_HISTORY_COMPARE_WITH 4603
#define IDC_HISTORY_ANNOTATE 4604

// Annotate (CDlgAnnotate): who last changed each line of a revision
#define IDD_ANNOTATE 4502
#define IDC_ANNOTATE_FILE 4610
#define IDC_ANNOTATE_NOTE 4611
#define IDC_ANNOTATE_LINES 4612

// The Advanced options of Differences: what the working file is compared with. The radio group's
// buttons have the ids from IDC_DIFFOPT_AGAINST on, one per choice.
#define IDD_DIFF_OPTIONS 4500
#define IDC_DIFFOPT_AGAINST 4620
#define IDC_DIFFOPT_TAG 4626
#define IDC_DIFFOPT_REVISION 4627
#define IDC_DIFFOPT_DATE 4628
#define IDC_DIFFOPT_DATE_HINT 4629

// The Advanced options of History: which revisions are shown
#define IDD_HISTORY_OPTIONS 4501
#define IDC_HISTOPT_FROM_LABEL 4640
#define IDC_HISTOPT_FROM 4641
#define IDC_HISTOPT_TO_LABEL 4642
#define IDC_HISTOPT_TO 4643
#define IDC_HISTOPT_USER_LABEL 4644
#define IDC_HISTOPT_USER 4645
#define IDC_HISTOPT_BRANCH_LABEL 4646
#define IDC_HISTOPT_BRANCH 4647
#define IDC_HISTOPT_HINT 4648

// The progress window of a long run (the provider's own Cancel, for an IDE without one)
#define IDD_PROGRESS 4105
#define IDC_PROGRESS_OPERATION 4180
#define IDC_PROGRESS_LINE 4181
#define IDC_PROGRESS_ELAPSED 4182

#endif
