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

#endif
